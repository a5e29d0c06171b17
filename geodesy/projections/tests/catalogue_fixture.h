#pragma once
// A temporary "Auxiliary Data" folder for the catalogue lookups of one test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Catalogue.h"

class CatalogueFolder : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::path(DARUR_TEST_HOME) / "catalogues" /
              ("geodesy-" + std::string(info->test_suite_name()) + "-" + info->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        geocat::SetFolderOverride(dir.string());
        geocat::ClearRunSections();
    }
    void TearDown() override {
        geocat::SetFolderOverride("");
        geocat::ClearRunSections();
        std::filesystem::remove_all(dir);
    }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    // The product catalogues shipped with the build.
    void CopyProductFiles() {
        for (const char* n : {"ellips.ini", "datum.ini"})
            std::filesystem::copy_file(
                std::filesystem::path(DARUR_SOURCE_DIR) / "auxiliary-data" / n, dir / n,
                std::filesystem::copy_options::overwrite_existing);
    }
    std::string Read(const std::string& name) {
        std::ifstream in(dir / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::path dir;
};
