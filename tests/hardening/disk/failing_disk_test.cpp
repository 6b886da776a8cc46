// SPDX-License-Identifier: GPL-3.0-or-later
// Every save and creation path on every kind of failing disk: injected
// faults and files changed meanwhile in an ordinary directory, a directory
// whose permission bits forbid writing (which does not stop root), and a
// small real tmpfs (where the machine lets a test mount one).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>

#include "hardening/disk/flows.h"
#include "support/disk_support.h"

namespace {

using namespace disk;

struct Flow {
  const char* name;
  void (*run)(Where);
};
const Flow kFlows[] = {
    {"ConfigSaveAtExit", ConfigSaveAtExit},
    {"ConfigCreationAtStartUp", ConfigCreationAtStartUp},
    {"LanguageSaveFromTheEditor", LanguageSaveFromTheEditor},
    {"LanguageCreationFromTheDialog", LanguageCreationFromTheDialog},
};

struct Place {
  const char* name;
  Where where;
};
const Place kPlaces[] = {
    {"OnDisk", kDisk},
    {"InADirectoryWithoutWritePermission", kPermissionBits},
    {"OnASmallRealDisk", kSmallDisk},
};

void PrintTo(const Flow& f, std::ostream* os) { *os << f.name; }
void PrintTo(const Place& p, std::ostream* os) { *os << p.name; }

class FailingDisk : public ::testing::TestWithParam<std::tuple<Flow, Place>> {};

TEST_P(FailingDisk, KeepsTheOldFileUntilACleanSave) {
  const auto& [flow, place] = GetParam();
  if (place.where == kPermissionBits && IsRoot()) {
    GTEST_SKIP() << "permission bits do not stop root; the read-only small disk stands in";
  }
  std::string why;
  if (place.where == kSmallDisk && !CanMountSmallDisk(why)) GTEST_SKIP() << why;
  flow.run(place.where);
}

INSTANTIATE_TEST_SUITE_P(Paths, FailingDisk,
                         ::testing::Combine(::testing::ValuesIn(kFlows),
                                            ::testing::ValuesIn(kPlaces)),
                         [](const auto& param) {
                           return std::string(std::get<0>(param.param).name) + "_" +
                                  std::get<1>(param.param).name;
                         });

}  // namespace
