# A thin front over CMake. `make run` starts the viewer on the sample library; `make test`
# builds and runs the whole suite, also under AddressSanitizer and UBSan. Each step prints
# one short line; where one fails, its whole log follows.
BUILD ?= build
TEST_BUILD ?= $(BUILD)/test
SANITIZE_BUILD ?= $(BUILD)/sanitize
FUZZ_BUILD ?= $(BUILD)/fuzz
BENCH_BUILD ?= $(BUILD)/bench
PREFIX ?= /usr/local
# The processors there are: nproc where it is (GNU), else getconf (macOS, the BSDs).
JOBS ?= $(shell nproc 2>/dev/null || getconf _NPROCESSORS_ONLN 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 60
MAKEFLAGS += --no-print-directory

# Debian packages: what the programs need, and what each kind of check needs on top.
BUILD_PACKAGES := cmake g++ pkg-config libncurses-dev libutf8proc-dev
TEST_PACKAGES := $(BUILD_PACKAGES) libvterm-dev libgtest-dev dpkg-dev file groff-base lintian tmux make tzdata
BENCH_PACKAGES := $(BUILD_PACKAGES) libvterm-dev libbenchmark-dev whiptail
FUZZ_PACKAGES := $(TEST_PACKAGES) clang libclang-rt-dev
CLANG_PACKAGES := $(TEST_PACKAGES) clang clang-tidy

.PHONY: all run test test-clang test-fallbacks portability lint bench fuzz install uninstall \
	package clean deps \
	build-deps test-deps bench-deps fuzz-deps clang-deps

# Runs a command quietly: one line saying what, and the whole log only if it fails.
# $(1) what, $(2) the log's name, $(3) the command.
define step
	@printf '  %-10s %s\n' "$(1)" "$(2)"
	@mkdir -p $(BUILD)/logs
	@( $(3) ) > $(BUILD)/logs/$(2).log 2>&1 || { cat $(BUILD)/logs/$(2).log; \
	  echo "failed: $(1) $(2) (log: $(BUILD)/logs/$(2).log)"; exit 1; }
endef

# On Debian, installs missing packages when run as root; otherwise says the one command to
# run. Elsewhere (no dpkg-query) it checks nothing: CMake names what it cannot find.
define require_packages
	@command -v dpkg-query > /dev/null 2>&1 || exit 0; \
	missing=""; for p in $(1); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "  install   $$missing"; mkdir -p $(BUILD)/logs; \
	    { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; } \
	      > $(BUILD)/logs/packages.log 2>&1 || { cat $(BUILD)/logs/packages.log; \
	      echo "failed: installing$$missing"; exit 1; }; \
	  else \
	    echo "Missing packages. Run: sudo apt-get install$$missing"; exit 1; \
	  fi; \
	fi
endef

all: build-deps
	$(call step,configure,product,cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTIPVIEW_TESTS=OFF)
	$(call step,build,product,cmake --build $(BUILD) -j$(JOBS))
	@echo "  built     $(BUILD)/bin/tipview $(BUILD)/bin/tiplib"

# Every Debian package any target here needs, installed at once (as root).
deps:
	$(call require_packages,$(sort $(TEST_PACKAGES) $(BENCH_PACKAGES) $(FUZZ_PACKAGES) $(CLANG_PACKAGES)))

build-deps:
	$(call require_packages,$(BUILD_PACKAGES))

test-deps:
	$(call require_packages,$(TEST_PACKAGES))

bench-deps:
	$(call require_packages,$(BENCH_PACKAGES))

fuzz-deps:
	$(call require_packages,$(FUZZ_PACKAGES))

clang-deps:
	$(call require_packages,$(CLANG_PACKAGES))

run: all
	@mkdir -p $(BUILD)/run
	@cp $(BUILD)/tips/tips.ran $(BUILD)/run/tips.ran
	@cd $(BUILD)/run && ../bin/tiplib init . 2>/dev/null
	@cd $(BUILD)/run && ../bin/tipview -s

# Runs one build's tests; the summary lines always, every failing test's output in full.
define run_tests
	@printf '  %-10s %s\n' test "$(1)"
	@ctest --test-dir $(1) --output-on-failure -j$(JOBS) > $(BUILD)/logs/$(2).log 2>&1; \
	  status=$$?; \
	  if [ $$status -ne 0 ]; then cat $(BUILD)/logs/$(2).log; else \
	    grep -E "tests passed|Total Test time" $(BUILD)/logs/$(2).log; fi; \
	  exit $$status
endef

test: test-deps
	$(call step,configure,tests,cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTIPVIEW_TESTS=ON $(WERROR))
	$(call step,build,tests,cmake --build $(TEST_BUILD) -j$(JOBS))
	$(call run_tests,$(TEST_BUILD),tests-run)
	$(call step,configure,sanitize,cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTIPVIEW_SANITIZE=ON -DTIPVIEW_TESTS=ON)
	$(call step,build,sanitize,cmake --build $(SANITIZE_BUILD) -j$(JOBS))
	$(call run_tests,$(SANITIZE_BUILD),sanitize-run)

# The whole suite built with every Linux-only interface compiled out and its POSIX fallback
# in; and the product compiled under a header that takes away what FreeBSD and macOS lack.
FALLBACKS_BUILD ?= $(BUILD)/fallbacks
PORTABILITY_BUILD ?= $(BUILD)/portability
test-fallbacks: test-deps
	$(call step,configure,fallbacks,cmake -S . -B $(FALLBACKS_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTIPVIEW_TESTS=ON -DTIPVIEW_FALLBACKS=ON $(WERROR))
	$(call step,build,fallbacks,cmake --build $(FALLBACKS_BUILD) -j$(JOBS))
	$(call run_tests,$(FALLBACKS_BUILD),fallbacks-run)
portability: build-deps
	$(call step,configure,portability,cmake -S . -B $(PORTABILITY_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTIPVIEW_TESTS=OFF -DTIPVIEW_FALLBACKS=ON -DTIPVIEW_WERROR=ON "-DCMAKE_CXX_FLAGS=-include $(abspath tests/portability/other_unix.h)")
	$(call step,build,portability,cmake --build $(PORTABILITY_BUILD) -j$(JOBS))
	@echo "  compiled  every product file without what FreeBSD and macOS lack"

# The same suite built by clang++, every warning an error: CI runs it beside `make test`.
CLANG_BUILD ?= $(BUILD)/clang
test-clang: clang-deps
	$(call step,configure,clang,CXX=clang++ cmake -S . -B $(CLANG_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTIPVIEW_TESTS=ON -DTIPVIEW_WERROR=ON)
	$(call step,build,clang,cmake --build $(CLANG_BUILD) -j$(JOBS))
	$(call run_tests,$(CLANG_BUILD),clang-run)

bench: bench-deps
	$(call step,configure,bench,cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DTIPVIEW_BENCH=ON -DTIPVIEW_TESTS=OFF)
	$(call step,build,bench,cmake --build $(BENCH_BUILD) -j$(JOBS))
	@$(BENCH_BUILD)/bin/layout_bench
	@$(BENCH_BUILD)/bin/terminal_bench 10
	@$(BENCH_BUILD)/bin/side_by_side_bench 20
	@$(BENCH_BUILD)/bin/tiplib_bench

# Each fuzz target runs FUZZ_SECONDS on its seed corpus and the crashes it ever found (grown in
# a copy under the build tree); `make test` replays both.
FUZZ_TARGETS := $(shell sed -n 's/^set(FUZZ_TARGETS \(.*\))$$/\1/p' tests/fuzz/targets.cmake)
fuzz: fuzz-deps
	$(call step,configure,fuzz,CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTIPVIEW_FUZZ=ON -DTIPVIEW_TESTS=OFF)
	$(call step,build,fuzz,cmake --build $(FUZZ_BUILD) -j$(JOBS))
	@set -e; for t in $(FUZZ_TARGETS); do \
	  corpus=$(abspath $(FUZZ_BUILD))/corpus/$$t; log=$(abspath $(FUZZ_BUILD))/$$t.log; \
	  mkdir -p $$corpus; cp -n tests/fuzz/corpus/$$t/* tests/fuzz/crashes/$$t/* $$corpus/ 2>/dev/null || true; \
	  printf '  %-10s %s (%s s)\n' fuzz $$t $(FUZZ_SECONDS); \
	  if ! $(FUZZ_BUILD)/bin/$${t}_fuzz -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	       -artifact_prefix=$(abspath $(FUZZ_BUILD))/$$t- $$corpus > $$log 2>&1; then \
	    tail -40 $$log; echo "fuzz target $$t failed; its log: $$log"; \
	    echo "keep what it found, so that make test replays it: mkdir -p tests/fuzz/crashes/$$t && cp $(abspath $(FUZZ_BUILD))/$$t-crash-* tests/fuzz/crashes/$$t/"; exit 1; \
	  fi; \
	  grep -E "^stat::number_of_executed_units|^INFO: Done" $$log; \
	done

# Stripped binaries. What install put in place, files and the directories it made, is kept
# beside the sample in share/tipview, so that uninstall works from a fresh clone or after
# `make clean` too, and leaves the prefix as it was, however many installs came before. The
# directories come from CMake's own manifest (paths without DESTDIR) of an install into a
# scratch stage first.
INSTALL_ROOT = $(DESTDIR)$(PREFIX)
INSTALL_RECORD = $(INSTALL_ROOT)/share/tipview/installed
STAGE = $(abspath $(BUILD))/stage
install: all
	@top="$(INSTALL_ROOT)"; while [ ! -e "$$top" ]; do top=$$(dirname "$$top"); done; \
	if [ ! -w "$$top" ]; then \
	  echo "cannot write to $(INSTALL_ROOT): run 'sudo make install', or 'make install PREFIX=~/.local'"; \
	  exit 1; fi
	@rm -rf $(STAGE)
	$(call step,stage,install-stage,DESTDIR="$(STAGE)" cmake --install $(BUILD) --prefix $(PREFIX))
	@awk '{ print }' $(BUILD)/install_manifest.txt | while read -r file; do \
	  dir=$$(dirname "$$file"); \
	  while [ "$$dir" != / ] && [ "$${dir#/}" != "$$dir" ] && [ ! -d "$(DESTDIR)$$dir" ]; do \
	    echo "$$dir"; dir=$$(dirname "$$dir"); done; \
	done | sort -u > $(BUILD)/made_dirs.txt; rm -rf $(STAGE)
	$(call step,install,install,DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX) --strip)
	@{ if [ -f $(INSTALL_RECORD) ]; then cat $(INSTALL_RECORD); fi; \
	   awk '{ print "file " $$0 }' $(BUILD)/install_manifest.txt; \
	   sed 's/^/dir /' $(BUILD)/made_dirs.txt; } | sort -u > $(BUILD)/installed.txt; \
	mv $(BUILD)/installed.txt $(INSTALL_RECORD)
	@echo "  installed $$(grep -c '' $(BUILD)/install_manifest.txt) files under $(INSTALL_ROOT)"
	@case ":$$PATH:" in *":$(PREFIX)/bin:"*|*":$(PREFIX)/bin/:"*) ;; *) [ -n "$(DESTDIR)" ] || \
	  echo "  note      $(PREFIX)/bin is not on PATH: add PATH=$(PREFIX)/bin:\$$PATH to ~/.profile (Debian's ~/.profile adds ~/.local/bin from the next login where it exists)";; esac

uninstall:
	@test -f $(INSTALL_RECORD) || { echo "nothing installed under $(INSTALL_ROOT)"; exit 1; }
	@files=0; while read -r kind path || [ -n "$$path" ]; do \
	  if [ "$$kind" = file ]; then rm -f "$(DESTDIR)$$path"; files=$$((files + 1)); fi; \
	done < $(INSTALL_RECORD); \
	dirs=$$(grep '^dir ' $(INSTALL_RECORD) | cut -c5- | sort -r); rm -f $(INSTALL_RECORD); \
	for dir in $$dirs; do rmdir "$(DESTDIR)$$dir" 2>/dev/null || true; done; \
	echo "  removed   $$files files"

package: all
	$(call require_packages,dpkg-dev file lintian)
	$(call step,package,package,cd $(BUILD) && cpack -G DEB)
	@ls $(BUILD)/*.deb

clean:
	rm -rf $(BUILD)

# clang-tidy over the product code, with the checks .clang-tidy names: bugprone, performance
# and the static analyzer. Uses the test build's compile commands.
LINT_SOURCES = $(shell git ls-files 'cp437/*.cpp' 'data/*.cpp' 'files/*.cpp' 'process/*.cpp' 'flow/*.cpp' 'present/*.cpp' 'stops/*.cpp' \
	'screen/*.cpp' 'terminal/*.cpp' 'tip_text/*.cpp' 'tiplib/*.cpp' 'tipview/*.cpp')
lint: clang-deps
	$(call step,configure,lint,cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTIPVIEW_TESTS=ON)
	$(call step,build,lint,cmake --build $(TEST_BUILD) --target non_printing_table)
	$(call step,lint,lint,printf '%s\n' $(LINT_SOURCES) | xargs -P$(JOBS) -n4 clang-tidy --quiet -p $(TEST_BUILD))
