# The fuzz targets, each with the libraries it calls: the one list that the fuzz build,
# the replays in the test suite and `make fuzz` all read.
set(FUZZ_TARGETS settings tip_fetch layout console tip_source save)
set(FUZZ_LIBRARY_settings data stops)
set(FUZZ_LIBRARY_tip_fetch data stops)
set(FUZZ_LIBRARY_layout present)
set(FUZZ_LIBRARY_console screen)
set(FUZZ_LIBRARY_tip_source tiplib_core data present)
set(FUZZ_LIBRARY_save data files stops)
