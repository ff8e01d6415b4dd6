#pragma once
// Test support: a statement that must fail, checked for the type of what it
// throws and for its text, what() or the Reason() of the file errors, in one
// line instead of a try/catch block of its own.
//
//   EXPECT_THROW_MSG(statement, Type, text)            what() is text
//   EXPECT_THROW_MSG_HAS(statement, Type, part)        what() contains part
//   EXPECT_THROW_MSG_THAT(statement, Type, matcher)    what() as the matcher says
//   EXPECT_THROW_REASON(statement, Type, text)         Reason() is text
//   EXPECT_THROW_REASON_HAS(statement, Type, part)     Reason() contains part
//
// and ASSERT_ forms of each that end the test.

#include <gmock/gmock-matchers.h>
#include <gtest/gtest.h>

#include <exception>
#include <sstream>
#include <string>

namespace gyrel::test {

using TextMatcher = ::testing::Matcher<const std::string&>;

// Inside a handler: what is being handled, for a message.
inline std::string WhatElseWasThrown() {
  try {
    throw;
  } catch (const std::exception& other) {
    return std::string("another exception, \"") + other.what() + "\"";
  } catch (...) {
    return "something other than an exception";
  }
}

// Success when `statement` throws an `Exception` whose text by `textOf`
// the matcher takes; otherwise a failure that says what happened instead.
template <typename Exception, typename Statement, typename TextOf>
::testing::AssertionResult ThrowsWithText(Statement statement, TextOf textOf, const TextMatcher& wanted,
                                          const char* statementText, const char* exceptionText) {
  std::ostringstream description;
  wanted.DescribeTo(&description);
  const std::string expected = std::string(exceptionText) + " with a text that " + description.str();
  try {
    statement();
  } catch (const Exception& thrown) {
    const std::string text = textOf(thrown);
    if (wanted.Matches(text)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << statementText << " threw " << exceptionText << " with the text "
                                         << ::testing::PrintToString(text) << ", expected " << expected;
  } catch (...) {
    return ::testing::AssertionFailure() << statementText << " threw " << WhatElseWasThrown() << ", expected "
                                         << expected;
  }
  return ::testing::AssertionFailure() << statementText << " threw nothing, expected " << expected;
}

struct WhatOf {
  std::string operator()(const std::exception& thrown) const { return thrown.what(); }
};

struct ReasonOf {
  template <typename Exception>
  std::string operator()(const Exception& thrown) const {
    return std::string(thrown.Reason());
  }
};

}  // namespace gyrel::test

// GoogleTest's own failure macros, as its EXPECT_THROW uses them: a message
// streamed after the check goes on a line of its own.
#define GYREL_THROW_TEXT_(statement, Exception, textOf, matcher, fail)                            \
  switch (0)                                                                                      \
  case 0:                                                                                         \
  default:                                                                                        \
    if (const ::testing::AssertionResult gyrel_thrown = ::gyrel::test::ThrowsWithText<Exception>( \
            [&] { statement; }, textOf, ::gyrel::test::TextMatcher(matcher), #statement, #Exception)) \
      ;                                                                                           \
    else                                                                                          \
      fail(gyrel_thrown.message())

#define GYREL_WHAT_ ::gyrel::test::WhatOf{}
#define GYREL_REASON_ ::gyrel::test::ReasonOf{}
#define GYREL_IS_(text) ::testing::Eq(std::string(text))
#define GYREL_HAS_(part) ::testing::HasSubstr(std::string(part))

#define EXPECT_THROW_MSG(statement, Exception, text) \
  GYREL_THROW_TEXT_(statement, Exception, GYREL_WHAT_, GYREL_IS_(text), GTEST_NONFATAL_FAILURE_)
#define EXPECT_THROW_MSG_HAS(statement, Exception, part) \
  GYREL_THROW_TEXT_(statement, Exception, GYREL_WHAT_, GYREL_HAS_(part), GTEST_NONFATAL_FAILURE_)
#define EXPECT_THROW_MSG_THAT(statement, Exception, matcher) \
  GYREL_THROW_TEXT_(statement, Exception, GYREL_WHAT_, matcher, GTEST_NONFATAL_FAILURE_)
#define EXPECT_THROW_REASON(statement, Exception, text) \
  GYREL_THROW_TEXT_(statement, Exception, GYREL_REASON_, GYREL_IS_(text), GTEST_NONFATAL_FAILURE_)
#define EXPECT_THROW_REASON_HAS(statement, Exception, part) \
  GYREL_THROW_TEXT_(statement, Exception, GYREL_REASON_, GYREL_HAS_(part), GTEST_NONFATAL_FAILURE_)
#define ASSERT_THROW_MSG(statement, Exception, text) \
  GYREL_THROW_TEXT_(statement, Exception, GYREL_WHAT_, GYREL_IS_(text), GTEST_FATAL_FAILURE_)
#define ASSERT_THROW_MSG_HAS(statement, Exception, part) \
  GYREL_THROW_TEXT_(statement, Exception, GYREL_WHAT_, GYREL_HAS_(part), GTEST_FATAL_FAILURE_)
#define ASSERT_THROW_MSG_THAT(statement, Exception, matcher) \
  GYREL_THROW_TEXT_(statement, Exception, GYREL_WHAT_, matcher, GTEST_FATAL_FAILURE_)
#define ASSERT_THROW_REASON(statement, Exception, text) \
  GYREL_THROW_TEXT_(statement, Exception, GYREL_REASON_, GYREL_IS_(text), GTEST_FATAL_FAILURE_)
#define ASSERT_THROW_REASON_HAS(statement, Exception, part) \
  GYREL_THROW_TEXT_(statement, Exception, GYREL_REASON_, GYREL_HAS_(part), GTEST_FATAL_FAILURE_)
