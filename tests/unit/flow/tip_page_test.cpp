#include "tip_page.h"

#include <gtest/gtest.h>

#include <string>

#include "page_texts.h"
#include "settings_file.h"

namespace tipview {
namespace {

// The page's texts are the system's own, word for word; every other test takes them from the
// product, so they are held here, once.
TEST(TipPage, ItsTextsAreTheSystemsOwn) {
  EXPECT_EQ(kBanner, "Orvandelmire Tip of the Day....#");
  EXPECT_EQ(kPrompt, "ESC to exit, any other key for more...");
  EXPECT_EQ(kVersionLabel, "Kestrane version ");
  EXPECT_EQ(kVersionLineWidth, 17 + kVersion.size());
  EXPECT_EQ(Banner(1), "Orvandelmire Tip of the Day....#1");
  EXPECT_EQ(Banner(-32768), "Orvandelmire Tip of the Day....#-32768");
  EXPECT_EQ(VersionLine(), "Kestrane version " + std::string(kVersion));
  EXPECT_EQ(SettingsText(kStandardSettings), "0\r\n15\r\n14\r\n1\r\n");

  PageLines lines;
  for (std::size_t k = 0; k < lines.size(); ++k) lines[k].Assign("line " + std::to_string(k + 1));
  const PageText page = ComposePage(12, lines);
  EXPECT_EQ(page.banner, "Orvandelmire Tip of the Day....#12");
  ASSERT_EQ(page.body.size(), 16u);
  EXPECT_EQ(page.body.front(), "line 1");
  EXPECT_EQ(page.body.back(), "line 16");
  EXPECT_EQ(page.version_line, VersionLine());
  EXPECT_EQ(page.prompt, kPrompt);
}

}  // namespace
}  // namespace tipview
