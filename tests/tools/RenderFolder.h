#pragma once
// Test support: gyrel-render run in a temporary folder of its own, the
// files it makes there read back by name.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "ByteReaders.h"
#include "GyrelRenderProgram.h"
#include "ProgramRun.h"
#include "TemporaryDirectory.h"

namespace gyrel {

class RenderFolder : public testing::Test {
 protected:
  explicit RenderFolder(const char* name) : directory_(name), dir_(directory_.Path()) {}

  Outcome Run(const std::string& arguments) const { return RunProgram(GyrelRenderProgram(), arguments, dir_); }
  std::filesystem::path At(const std::string& name) const { return dir_ / name; }
  std::vector<std::uint8_t> Bytes(const std::string& name) const { return ReadBytes(At(name)); }
  // A render that must succeed.
  void Render(const std::string& arguments) const {
    const Outcome outcome = Run(arguments);
    ASSERT_EQ(outcome.status, 0) << arguments << ": " << outcome.err;
  }

  const TemporaryDirectory directory_;
  const std::filesystem::path dir_;
};

}  // namespace gyrel
