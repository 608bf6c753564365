#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "platform/pictures/BmpFile.h"
#include "platform/pictures/JpegImage.h"
#include "support/TestPictures.h"

// Runs the built tolvex-pack in a folder of its own per test.
class PackToolTest : public ::testing::Test {
  protected:
    struct ToolRun {
        int status;
        std::string out;
        std::string err;
    };

    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("tolvex-pack-test-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        WriteSamples();
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Two pictures, a logo, a sound and a flash item, as a user would hand them over.
    void WriteSamples() {
        Write("sunset.jpg", EncodeJpeg(*MakePhotoLike(64, 48, 1)));
        Write("map.bmp", EncodeBmp(*MakeGradient(30, 20)));
        Write("logo.bmp", EncodeBmp(*MakeSolid(16, 16, 0x00FFFF)));
        Write("tune.ogg", "OggS not really music");
        Write("clip.swf", "FWS");
    }

    // Every file and folder below `dir`, relative to it.
    static std::set<std::string> Listing(const std::filesystem::path& dir) {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
            names.insert(std::filesystem::relative(entry.path(), dir).string());
        return names;
    }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // `args` go through the shell; `prefix` comes before the program (a wrapper).
    ToolRun Pack(const std::string& args, const std::string& prefix = "") {
        // Appended piece by piece: GCC 12 sees a false overlap in prefix + std::string(...)
        // for some lengths of the build folder's name, and -Werror stops the build.
        std::string program = prefix;
        program += TOLVEX_BIN_DIR;
        program += "/tolvex-pack";
        return Run(program, args);
    }
    // `program` (a copy of tolvex-pack, say) with `args`, through the shell.
    ToolRun Run(const std::string& program, const std::string& args) {
        const std::string err = Path("stderr.txt");
        const std::string command = program + " " + args + " 2>" + err;
        ToolRun run{-1, {}, {}};
        FILE* pipe = ::popen(command.c_str(), "r");
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
        run.status = WEXITSTATUS(::pclose(pipe));
        run.err = ReadFile(err);
        std::filesystem::remove(err);
        return run;
    }

    nlohmann::json Inspect(const std::string& file) {
        const ToolRun run = Pack("inspect " + Path(file));
        EXPECT_EQ(run.status, 0) << run.err;
        return nlohmann::json::parse(run.out);
    }

    std::filesystem::path dir_;
};
