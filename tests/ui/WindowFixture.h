#pragma once
// Starts the program as its entry does, on Qt's offscreen platform, with a
// scripted user at its dialogs.

#include <gtest/gtest.h>

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "ColourValues.h"
#include "EnginePicture.h"
#include "PictureComparison.h"
#include "ScriptedRunner.h"
#include "TApplication.h"
#include "Unit1.h"

inline const QString TestTitle = QStringLiteral("Gyrel (test)");

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  ScriptedRunner& User() { return *user_; }
  // Ends the program and starts it again, with a new scripted user.
  void RestartProgram();

 private:
  void StartProgram();

  std::unique_ptr<TApplication> application_;
  ScriptedRunner* user_ = nullptr;
};

// The decimal separator the test run's locale is expected to have, as CTest
// states it in GYREL_TEST_DECIMAL_SEPARATOR.
QChar ExpectedSeparator();
// `text` with every "." replaced by the expected separator.
QString Localised(QString text);

// The colours of Image1's picture, row by row from the top.
std::vector<gyrel::Colour> PicturePixels();

// The engine's picture and the parameters, as every test program has them.
using gyrel::EnginePicture;
using gyrel::Params;
