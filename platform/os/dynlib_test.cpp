/*
 * Tests the mapping of names, loading through the system path with symbol lookup, and the search
 * of added library folders, using the system math library as a real shared object.
 */
#include "platform/os/dynlib.h"

#include <gtest/gtest.h>

#include "platform/os/sysinfo.h"
#include "testing/testing.h"

namespace pxq::os {
namespace {

TEST(DynamicLibrary, NamesMapToSharedObjects) {
  EXPECT_EQ(LibraryFileName("Ntlanguage.dll"), "Ntlanguage.so");
  EXPECT_EQ(LibraryFileName("PXQR07S.DLL"), "PXQR07S.so");
  EXPECT_EQ(LibraryFileName("libm.so"), "libm.so");
  // The dot in the folder name is not taken as an extension, so ".so" is appended.
  EXPECT_EQ(LibraryFileName("dir.v2/NTDownLoad"), "dir.v2/NTDownLoad.so");
  EXPECT_TRUE(HasLibraryExtension("PXQR07C.Dll"));
  EXPECT_TRUE(HasLibraryExtension("PXQR07C.so"));
  EXPECT_FALSE(HasLibraryExtension("pxq_os_test"));
}

TEST(DynamicLibrary, LoadsFromTheSystemPathAndReportsFailures) {
  std::string error;
  auto lib = DynamicLibrary::Load("libm.so.6", &error);
  ASSERT_TRUE(lib) << error;
  EXPECT_NE(lib->Symbol("cos"), nullptr);
  EXPECT_EQ(lib->Symbol("no_such_symbol"), nullptr);
  EXPECT_FALSE(DynamicLibrary::Load("NoSuchLibrary.dll", &error));
  // Whichever message ends up reported, it must name the mapped ".so" file and not the ".dll" name
  // asked for.
  EXPECT_NE(error.find("NoSuchLibrary.so"), std::string::npos);
}

TEST(DynamicLibrary, BareNamesAreFoundInTheAddedLibraryFolders) {
  pxq::testing::TempDir dir;
  auto system = DynamicLibrary::Load("libm.so.6");
  ASSERT_TRUE(system);
  // A copy of the math library under a new name serves as the companion; ModuleFile of its cos
  // symbol gives the file to copy.
  std::filesystem::copy_file(ModuleFile(system->Symbol("cos")), dir / "Companion.so");
  // Before the folder is added, no step of the search order finds the bare name.
  EXPECT_FALSE(DynamicLibrary::Load("Companion.dll"));
  // The folder stays in the process-wide list for the rest of the test run.
  AddLibraryFolder(dir.path());
  auto lib = DynamicLibrary::Load("Companion.dll");
  ASSERT_TRUE(lib);
  EXPECT_EQ(lib->Path(), dir / "Companion.so");
}

TEST(SysInfo, Basics) {
  EXPECT_EQ(TempFolder().back(), '/');
  EXPECT_FALSE(UserName().empty());
  EXPECT_FALSE(ProgramFolder().empty());
  EXPECT_NE(OsVersionText().find("Linux"), std::string::npos);
}

}  // namespace
}  // namespace pxq::os
