#pragma once
// Test support: a statement that must fail, checked for the type of what it
// throws and for its text, what() or the Reason() of the file errors, in one
// line instead of a try/catch block of its own.
//
//   EXPECT_THROW_MSG(statement, Type, text)         what() is text
//   EXPECT_THROW_MSG_HAS(statement, Type, part)     what() contains part
//   EXPECT_THROW_REASON(statement, Type, text)      Reason() is text
//   EXPECT_THROW_REASON_HAS(statement, Type, part)  Reason() contains part
//
// and ASSERT_ forms of each that end the test.

#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <string_view>

namespace gyrel::test {

enum class TextMatch { Is, Contains };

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
// matches `expected`; otherwise a failure that says what happened instead.
template <typename Exception, typename Statement, typename TextOf>
::testing::AssertionResult ThrowsWithText(Statement statement, TextOf textOf, TextMatch match,
                                          std::string_view expected, const char* statementText,
                                          const char* exceptionText) {
  const char* const wanted = match == TextMatch::Is ? " with the text \"" : " with a text containing \"";
  try {
    statement();
  } catch (const Exception& thrown) {
    const std::string text = textOf(thrown);
    const bool matches = match == TextMatch::Is ? text == expected : text.find(expected) != std::string::npos;
    if (matches) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << statementText << " threw " << exceptionText << " with the text \"" << text
                                         << "\", expected" << wanted << expected << "\"";
  } catch (...) {
    return ::testing::AssertionFailure() << statementText << " threw " << WhatElseWasThrown() << ", expected "
                                         << exceptionText << wanted << expected << "\"";
  }
  return ::testing::AssertionFailure() << statementText << " threw nothing, expected " << exceptionText << wanted
                                       << expected << "\"";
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
#define GYREL_THROW_TEXT_(statement, Exception, textOf, match, expected, fail)                     \
  switch (0)                                                                                      \
  case 0:                                                                                         \
  default:                                                                                        \
    if (const ::testing::AssertionResult gyrel_thrown = ::gyrel::test::ThrowsWithText<Exception>( \
            [&] { statement; }, textOf, match, expected, #statement, #Exception))                 \
      ;                                                                                           \
    else                                                                                          \
      fail(gyrel_thrown.message())

#define GYREL_WHAT_ ::gyrel::test::WhatOf{}
#define GYREL_REASON_ ::gyrel::test::ReasonOf{}
#define GYREL_IS_ ::gyrel::test::TextMatch::Is
#define GYREL_CONTAINS_ ::gyrel::test::TextMatch::Contains

#define EXPECT_THROW_MSG(statement, Exception, text) \
  GYREL_THROW_TEXT_(statement, Exception, GYREL_WHAT_, GYREL_IS_, text, GTEST_NONFATAL_FAILURE_)
#define EXPECT_THROW_MSG_HAS(statement, Exception, part) \
  GYREL_THROW_TEXT_(statement, Exception, GYREL_WHAT_, GYREL_CONTAINS_, part, GTEST_NONFATAL_FAILURE_)
#define EXPECT_THROW_REASON(statement, Exception, text) \
  GYREL_THROW_TEXT_(statement, Exception, GYREL_REASON_, GYREL_IS_, text, GTEST_NONFATAL_FAILURE_)
#define EXPECT_THROW_REASON_HAS(statement, Exception, part) \
  GYREL_THROW_TEXT_(statement, Exception, GYREL_REASON_, GYREL_CONTAINS_, part, GTEST_NONFATAL_FAILURE_)
#define ASSERT_THROW_MSG(statement, Exception, text) \
  GYREL_THROW_TEXT_(statement, Exception, GYREL_WHAT_, GYREL_IS_, text, GTEST_FATAL_FAILURE_)
#define ASSERT_THROW_MSG_HAS(statement, Exception, part) \
  GYREL_THROW_TEXT_(statement, Exception, GYREL_WHAT_, GYREL_CONTAINS_, part, GTEST_FATAL_FAILURE_)
#define ASSERT_THROW_REASON(statement, Exception, text) \
  GYREL_THROW_TEXT_(statement, Exception, GYREL_REASON_, GYREL_IS_, text, GTEST_FATAL_FAILURE_)
#define ASSERT_THROW_REASON_HAS(statement, Exception, part) \
  GYREL_THROW_TEXT_(statement, Exception, GYREL_REASON_, GYREL_CONTAINS_, part, GTEST_FATAL_FAILURE_)
