// The barrier between event handlers and Qt's event loop, and the boxes that
// are run by the runner their caller names.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "HandlerBarrier.h"
#include "MessageBoxes.h"
#include "WindowFixture.h"

namespace {

// Installs a report for one test and removes it afterwards.
class HandlerBarrierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The report captures this fixture and outlives the call, so it must be taken out again before
    // the fixture is destroyed. The text is copied because the exception ends with its handling.
    SetFailureReport([this](const std::exception& failure) { reported_.push_back(failure.what()); });
  }
  // An empty report replaces the one that points at this fixture; left in place, a later test's
  // failure would write into a destroyed object.
  void TearDown() override { SetFailureReport({}); }

  std::vector<std::string> reported_;
};

TEST_F(HandlerBarrierTest, FailureOfAHandlerGoesToTheReport) {
  int calls = 0;
  TNotifyEvent failing = [&calls](TObject*) {
    ++calls;
    throw std::runtime_error("Floating point overflow");
  };
  EXPECT_NO_THROW(InvokeHandler(failing, nullptr));
  // The second call shows that a failure does not switch the handler off: it runs again and is
  // reported again.
  EXPECT_NO_THROW(InvokeHandler(failing, nullptr));
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(reported_, (std::vector<std::string>{"Floating point overflow", "Floating point overflow"}));
}

TEST_F(HandlerBarrierTest, HandlerGetsItsSenderAndASuccessReportsNothing) {
  QObject sender;
  TObject* received = nullptr;
  InvokeHandler([&received](TObject* s) { received = s; }, &sender);
  EXPECT_EQ(received, &sender);
  InvokeHandler(TNotifyEvent{}, &sender);  // no handler: nothing happens
  EXPECT_TRUE(reported_.empty());
}

TEST(HandlerBarrierWithoutReportTest, LetsTheFailurePass) {
  // With no report installed there is nobody to tell, so the barrier must not swallow the
  // exception.
  SetFailureReport({});
  EXPECT_THROW(InvokeHandler([](TObject*) { throw std::invalid_argument("no report"); }, nullptr),
               std::invalid_argument);
}

using ExplicitRunnerTest = WindowTest;

TEST_F(ExplicitRunnerTest, BoxesGoToTheRunnerTheCallerNames) {
  ScriptedRunner other;
  other.AnswerBox(QMessageBox::Ok);
  // Answers are used in the order they are queued: the message takes Ok and the question Yes,
  // which is where mrYes below comes from.
  other.AnswerBox(QMessageBox::Yes);
  const TDialogContext context{other, Form1, QStringLiteral("Other title")};
  ShowMessage(context, QStringLiteral("simple"));
  EXPECT_EQ(MessageDlg(context, QStringLiteral("question?"), mtConfirmation, {mbYes, mbNo}), mrYes);
  ShowFailureBox(context, QStringLiteral("failure."));
  ASSERT_EQ(other.Boxes().size(), 3u);
  EXPECT_EQ(other.Boxes()[0].caption, QStringLiteral("Other title"));
  // A question carries its own caption, while the plain message and the failure box take the title
  // from the context.
  EXPECT_EQ(other.Boxes()[1].caption, QStringLiteral("Confirm"));
  EXPECT_EQ(other.Boxes()[2].caption, QStringLiteral("Other title"));
  EXPECT_EQ(other.Boxes()[2].icon, QMessageBox::Critical);
  // The fixture's own runner must have seen nothing, or a box would have ignored the runner in its
  // context.
  EXPECT_TRUE(User().Boxes().empty());
}

TEST_F(ExplicitRunnerTest, SaveDialogGoesToTheRunnerTheCallerNames) {
  ScriptedRunner other;
  other.AnswerFileDialog(std::nullopt);
  EXPECT_FALSE(Form1->SaveDialog1->Execute(other));
  EXPECT_EQ(other.FileDialogs().size(), 1u);
  EXPECT_TRUE(User().FileDialogs().empty());
}

}  // namespace
