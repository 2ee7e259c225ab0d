# A thin front over CMake. `make run` starts the viewer on the sample library; `make test`
# builds and runs the whole suite, also under AddressSanitizer and UBSan.
BUILD ?= build
SANITIZE_BUILD ?= $(BUILD)/sanitize
FUZZ_BUILD ?= $(BUILD)/fuzz
BENCH_BUILD ?= $(BUILD)/bench
PREFIX ?= /usr/local
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60

# Debian packages: what the viewer needs, and what the tests need on top.
BUILD_PACKAGES := pkg-config libncurses-dev
TEST_PACKAGES := $(BUILD_PACKAGES) libvterm-dev

.PHONY: all run test bench fuzz install clean build-deps test-deps fuzz-deps

all: build-deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j$(JOBS)

# Installs missing Debian packages when run as root; otherwise says the one command to run.
define require_packages
	@missing=""; for p in $(1); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing$$missing"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing >/dev/null || exit 1; \
	  else \
	    echo "Missing packages. Run: sudo apt-get install$$missing"; exit 1; \
	  fi; \
	fi
endef

build-deps:
	$(call require_packages,$(BUILD_PACKAGES))

test-deps:
	$(call require_packages,$(TEST_PACKAGES))

fuzz-deps:
	$(call require_packages,$(TEST_PACKAGES) clang libclang-rt-dev)

run: all
	@mkdir -p $(BUILD)/run
	@cp $(BUILD)/tips/tips.ran $(BUILD)/run/tips.ran
	@cd $(BUILD)/run && ../bin/tiplib init . >/dev/null
	@cd $(BUILD)/run && ../bin/tipview -s

test: test-deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j$(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTIPVIEW_SANITIZE=ON >/dev/null
	cmake --build $(SANITIZE_BUILD) -j$(JOBS)
	ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j$(JOBS)

bench: test-deps
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DTIPVIEW_BENCH=ON -DTIPVIEW_TESTS=OFF >/dev/null
	cmake --build $(BENCH_BUILD) -j$(JOBS)
	$(BENCH_BUILD)/bin/layout_bench
	$(BENCH_BUILD)/bin/terminal_bench 10
	$(BENCH_BUILD)/bin/tiplib_bench

# Each fuzz target runs FUZZ_SECONDS on its seed corpus (grown in a copy under the build tree).
FUZZ_TARGETS := settings tip_fetch layout console tip_source save
fuzz: fuzz-deps
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTIPVIEW_FUZZ=ON -DTIPVIEW_TESTS=OFF >/dev/null
	cmake --build $(FUZZ_BUILD) -j$(JOBS)
	@set -e; for t in $(FUZZ_TARGETS); do \
	  corpus=$(abspath $(FUZZ_BUILD))/corpus/$$t; log=$(abspath $(FUZZ_BUILD))/$$t.log; \
	  mkdir -p $$corpus; cp -n tests/fuzz/corpus/$$t/* $$corpus/ 2>/dev/null || true; \
	  echo "== $$t ($(FUZZ_SECONDS) s)"; \
	  if ! $(FUZZ_BUILD)/bin/$${t}_fuzz -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	       -artifact_prefix=$(abspath $(FUZZ_BUILD))/$$t- $$corpus > $$log 2>&1; then \
	    tail -40 $$log; echo "fuzz target $$t failed; its log: $$log"; exit 1; \
	  fi; \
	  grep -E "^stat::number_of_executed_units|^INFO: Done" $$log; \
	done

install: all
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD)
