#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "TempDir.h"
#include "plat/mfc/file.h"

namespace {
class CFileTest : public ::testing::Test {
protected:
    TempDir tmp;
    std::string dir = tmp.Path().string();
};

int causeOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (CFileException* e) {
        const int c = e->m_cause;
        e->Delete();
        return c;
    }
    return CFileException::none;
}
}  // namespace

TEST_F(CFileTest, SparseFileBeyondFourGiB) {
    const std::string path = dir + "/big.bin";
    CFile f;
    ASSERT_TRUE(f.Open(path.c_str(), CFile::modeCreate | CFile::modeReadWrite));
    const ULONGLONG five = 5ull << 30;
    f.SetLength(five);
    EXPECT_EQ(f.GetLength(), five);
    EXPECT_EQ(f.Seek(static_cast<LONGLONG>(five - 4), CFile::begin), five - 4);
    f.Write("TAIL", 4);
    EXPECT_EQ(f.GetPosition(), five);
    EXPECT_EQ(f.Seek(-4, CFile::end), five - 4);
    char buf[8] = {};
    EXPECT_EQ(f.Read(buf, sizeof buf), 4u);  // short read at the end
    EXPECT_EQ(std::string(buf, 4), "TAIL");
    EXPECT_EQ(f.Seek(-(1ll << 32), CFile::current), five - (1ull << 32));
    f.Close();
    EXPECT_FALSE(f.IsOpen());

    CFile again;
    ASSERT_TRUE(
        again.Open(path.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite));
    EXPECT_EQ(again.GetLength(), five);  // not truncated
    EXPECT_EQ(again.GetFileName(), "big.bin");
    EXPECT_EQ(again.GetFileTitle(), "big");
}

// Growing with the space taken: the bytes before stay, the new ones read as zeros and, where
// the file system allocates ahead, occupy the disk; shrinking is SetLength.
TEST_F(CFileTest, SetLengthAllocatedTakesTheSpaceOfWhatItAdds) {
    const std::string path = dir + "/allocated.bin";
    CFile f;
    ASSERT_TRUE(f.Open(path.c_str(), CFile::modeCreate | CFile::modeReadWrite));
    f.Write("HEAD", 4);
    const ULONGLONG length = 3 << 20;
    const bool taken = f.SetLengthAllocated(length);
    EXPECT_EQ(f.GetLength(), length);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    if (taken) {
        EXPECT_GE(static_cast<ULONGLONG>(st.st_blocks) * 512, length);
    }
    std::string bytes(8, 'x');
    f.SeekToBegin();
    EXPECT_EQ(f.Read(bytes.data(), 8), 8u);
    EXPECT_EQ(bytes, std::string("HEAD") + std::string(4, '\0'));
    f.Seek(-4, CFile::end);
    EXPECT_EQ(f.Read(bytes.data(), 8), 4u);
    EXPECT_EQ(bytes.substr(0, 4), std::string(4, '\0'));

    EXPECT_FALSE(f.SetLengthAllocated(2));
    EXPECT_EQ(f.GetLength(), 2u);
    f.Close();
    EXPECT_EQ(causeOf([&] { f.SetLengthAllocated(10); }), CFileException::invalidFile);
}

TEST_F(CFileTest, GatheredWriteLandsAtThePositionInOrder) {
    const std::string path = dir + "/gather.bin";
    CFile f;
    ASSERT_TRUE(f.Open(path.c_str(), CFile::modeCreate | CFile::modeReadWrite));
    f.Write("0123456789", 10);
    f.Seek(3, CFile::begin);
    f.WriteGather("ab", 2, "cde", 3);
    EXPECT_EQ(f.GetPosition(), 8u);
    f.WriteGather("", 0, "X", 1);  // either part may be empty
    f.WriteGather("Y", 1, "", 0);
    f.SeekToBegin();
    char buf[16] = {};
    EXPECT_EQ(f.Read(buf, sizeof buf), 10u);
    EXPECT_EQ(std::string(buf, 10), "012abcdeXY");
    f.Close();
    EXPECT_EQ(causeOf([&] {
                  CFile r(path.c_str(), CFile::modeRead);
                  r.WriteGather("a", 1, "b", 1);
              }),
              CFileException::accessDenied);
}

TEST_F(CFileTest, WriteAtLeavesThePositionAlone) {
    const std::string path = dir + "/at.bin";
    CFile f;
    ASSERT_TRUE(f.Open(path.c_str(), CFile::modeCreate | CFile::modeReadWrite));
    f.Write("0123456789", 10);
    f.Seek(2, CFile::begin);
    f.WriteAt(6, "ab", 2);
    f.WriteAt(12, "Z", 1);  // beyond the end: a gap of zeros
    EXPECT_EQ(f.GetPosition(), 2u);
    char buf[16] = {};
    EXPECT_EQ(f.Read(buf, sizeof buf), 11u);
    EXPECT_EQ(std::string(buf, 11), "2345ab89" + std::string(2, '\0') + "Z");
    f.Close();
    EXPECT_EQ(causeOf([&] {
                  CFile r(path.c_str(), CFile::modeRead);
                  r.WriteAt(0, "a", 1);
              }),
              CFileException::accessDenied);
}

// Starting the disk writes of a range is a hint: the bytes read back as written, and a range
// beyond the file or beyond the positions, or a closed file, is no error.
TEST_F(CFileTest, StartWriteBackLeavesTheBytesAndThePosition) {
    const std::string path = dir + "/back.bin";
    CFile f;
    f.StartWriteBack(0, 100);  // not open
    ASSERT_TRUE(f.Open(path.c_str(), CFile::modeCreate | CFile::modeReadWrite));
    std::string text;
    for (int i = 0; i < 5000; ++i) text += static_cast<char>('a' + i % 26);
    f.Write(text.data(), static_cast<UINT>(text.size()));
    f.Seek(7, CFile::begin);
    f.StartWriteBack(0, text.size());
    f.StartWriteBack(4096, 1 << 20);
    f.StartWriteBack(0, 0);
    f.StartWriteBack(~0ull - 5, 100);
    f.StartWriteBack(5, ~0ull);
    EXPECT_EQ(f.GetPosition(), 7u);
    EXPECT_EQ(f.GetLength(), text.size());
    f.Close();
    CFile r(path.c_str(), CFile::modeRead);
    std::string back(text.size(), '\0');
    EXPECT_EQ(r.Read(back.data(), static_cast<UINT>(back.size())), text.size());
    EXPECT_EQ(back, text);
}

TEST_F(CFileTest, FailureCauses) {
    CFileException e;
    CFile f;
    EXPECT_FALSE(f.Open((dir + "/missing").c_str(), CFile::modeRead, &e));
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    char msg[256];
    EXPECT_TRUE(e.GetErrorMessage(msg, sizeof msg));
    EXPECT_NE(std::string(msg).find("missing"), std::string::npos);

    EXPECT_FALSE(
        f.Open((dir + "/no/such/dir/x").c_str(), CFile::modeCreate | CFile::modeWrite, &e));
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    EXPECT_FALSE(f.Open((dir + "/plain/x").c_str(), CFile::modeRead, &e));  // below a file
    const std::string plain = dir + "/plain";
    {
        CFile w(plain.c_str(), CFile::modeCreate | CFile::modeWrite);
        w.Write("ab", 2);
    }
    EXPECT_FALSE(f.Open((plain + "/x").c_str(), CFile::modeRead, &e));
    EXPECT_EQ(e.m_cause, CFileException::badPath);
    EXPECT_FALSE(f.Open(dir.c_str(), CFile::modeWrite, &e));
    EXPECT_EQ(e.m_cause, CFileException::accessDenied);

    EXPECT_EQ(causeOf([&] { CFile r((dir + "/missing").c_str(), CFile::modeRead); }),
              CFileException::fileNotFound);
    EXPECT_EQ(causeOf([&] {
                  CFile r(plain.c_str(), CFile::modeRead);
                  r.Write("x", 1);
              }),
              CFileException::accessDenied);
    EXPECT_EQ(causeOf([&] {
                  CFile r(plain.c_str(), CFile::modeRead);
                  r.Seek(-10, CFile::begin);
              }),
              CFileException::badSeek);
    EXPECT_EQ(causeOf([&] { CFile::Remove((dir + "/missing").c_str()); }),
              CFileException::fileNotFound);
    CFile::Rename(plain.c_str(), (dir + "/renamed").c_str());
    EXPECT_NE(access((dir + "/renamed").c_str(), F_OK), -1);
    CFile::Remove((dir + "/renamed").c_str());
    EXPECT_EQ(access((dir + "/renamed").c_str(), F_OK), -1);
}

TEST(CExceptionTest, MessagesAreCutToTheBuffer) {
    auto* e = new CMemoryException();
    char small[4];
    EXPECT_TRUE(e->GetErrorMessage(small, sizeof small));
    EXPECT_STREQ(small, "Out");
    e->Delete();
    try {
        AfxThrowMemoryException();
    } catch (CException* ex) {
        EXPECT_NE(dynamic_cast<CMemoryException*>(ex), nullptr);
        ex->Delete();
    }
}
