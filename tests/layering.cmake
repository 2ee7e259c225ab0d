# The layering of the product's folders, the one table of it: a folder may include its own
# headers and those of the folders its row names, and nothing else, so that calls go one way.
# The layering test checks every include against it, and each folder's unit tests are built
# into a program that links that folder and the folders its row names, no more.
set(MAY_INCLUDE
  "cp437:"
  "tip_types:"
  "stops:"
  "files:cp437 stops"
  "process:cp437 files stops"
  "screen:cp437 stops"
  "terminal:cp437 files process screen stops"
  "data:cp437 files stops tip_types"
  "present:cp437 screen tip_types"
  "flow:cp437 data files present process screen stops tip_types"
  "tip_text:cp437 files present process stops tip_types"
  "tiplib:cp437 data files present process stops tip_text tip_types"
  "tipview:cp437 flow present process stops terminal")
# Headers only the folders named may include, beside their own: a failure is turned into a
# stop of the run only at the run's edge (flow/, and tipview's main, which catches it), so
# no layer below stops a run, nor tiplib, which ends a command by its exit status.
set(ONLY_FROM
  "stop_with_error.h:flow tipview")
