// tiplib extract: a library's source text, the inverse of build.
#include "commands.h"
#include "library_reading.h"
#include "tip_source.h"

namespace tipview {

namespace {

int Extract(const NoOptions&, const Call& call) {
  if (call.positional.size() > 1) return call.Refuse(TooMany(call.positional, 1));
  LibraryReader library;
  if (const int status = OpenLibrary(call, library)) return status;
  TextOut& out = call.out;
  TipRecord record;
  TipLines lines;
  std::string text;
  TipSourceWriter writer(text);
  // Stops early once `out` has failed. The status returned is still kDone then; RunTiplib's
  // FinishOutput turns it into an error.
  for (std::size_t i = 0; i < library.records() && out; ++i) {
    if (!ReadRecord(library, call.positional[0], i, record, call.err))
      return tiplib_exit::kBadInput;
    const std::size_t used = RecordLines(record, lines);
    // `writer` fills `text`, which is emptied for each tip, so only one tip's source is held at a
    // time. `lines` is reused too: just its first `used` entries belong to this record.
    text.clear();
    writer.StartTip(used);
    for (std::size_t k = 0; k < used; ++k) writer.AddLine(lines[k].View());
    out.Write(text.data(), text.size());
  }
  // The last tip has been written already and would come out twice if it stayed in `text`.
  text.clear();
  writer.Finish();
  out << text;
  return tiplib_exit::kDone;
}

}  // namespace

const Command& ExtractCommand() {
  static const Command command = DeclareCommand<NoOptions>(
      "extract", {"LIB", "Writes the library's source text: the inverse of build.\n"}, {}, Extract);
  return command;
}

}  // namespace tipview
