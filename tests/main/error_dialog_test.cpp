/*
 * Checks how the screen error handler presents a RunError: the message text, which answer buttons
 * it offers, the disk-full wording it adds only for DOS error 39, and that handle() takes its
 * answer from typed keys and restores the screen under its box.
 */
#include <gtest/gtest.h>

#include "main/error_dialog.h"
#include "screen/key_codes.h"
#include "../screen/test_screen.h"

namespace intra {
namespace {

RunError open_error() {
  // An open error without a Default answer, so only Quit and Retry are offered.
  return RunError{"Open error", "DBF", 21, 1001, 32, "24\\05\\as.dbf", true, false, 1};
}

TEST(ScreenErrorHandler, ShowsTheErrorAndOffersOnlyTheAllowedAnswers) {
  EXPECT_EQ(ScreenErrorHandler::message_of(open_error()),
            "Error DBF/1001;Open error: 24\\05\\as.dbf;(general code 21, DOS Error 32)");
  EXPECT_EQ(ScreenErrorHandler::choices_of(open_error()), (std::vector<std::string>{"Quit", "Retry"}));
  RunError print = open_error();
  print.can_default = true;
  print.tries = 3;
  EXPECT_EQ(ScreenErrorHandler::choices_of(print), (std::vector<std::string>{"Quit", "Retry", "Default"}));
  EXPECT_NE(ScreenErrorHandler::message_of(print).find("try 3"), std::string::npos);
}

TEST(ScreenErrorHandler, AFullDiskIsSaidInWords) {
  RunError full{"Write error", "DBF", 24, 1011, 39, "intra\\euro_01.dbf", false, true, 1};
  EXPECT_EQ(ScreenErrorHandler::message_of(full),
            "Error DBF/1011;Write error: intra\\euro_01.dbf;(general code 24, DOS Error 39);Brak miejsca na dysku");
  EXPECT_EQ(full.summary(), "DBF/1011  Write error: intra\\euro_01.dbf (DOS Error 39) - brak miejsca na dysku");
  // With DOS error 32 instead of 39 the same write error loses the disk-full words.
  full.os_code = 32;
  EXPECT_EQ(ScreenErrorHandler::message_of(full).find("miejsca"), std::string::npos);
}

TEST(ScreenErrorHandler, AnswerComesFromTheChosenButtonAndEscIsNotAnAnswer) {
  testing::TestScreen t;
  ScreenErrorHandler handler(t.con);
  t.con.say(16, 10, "under the box");
  const std::string before = t.row(16);
  // Esc alone gives no answer; the R typed after it chooses Retry.
  t.terminal.type({key::kEsc, 'R'});
  EXPECT_EQ(handler.handle(open_error()), ErrorAnswer::Retry);
  EXPECT_EQ(t.row(16), before);  // the screen under the box is back
  // Right moves from Quit to Retry, and Enter takes it.
  t.terminal.type({key::kRight, key::kEnter});
  EXPECT_EQ(handler.handle(open_error()), ErrorAnswer::Retry);
  // A lower-case q still picks Quit by its first letter.
  t.terminal.type({'q'});
  EXPECT_EQ(handler.handle(open_error()), ErrorAnswer::Quit);
}

}  // namespace
}  // namespace intra
