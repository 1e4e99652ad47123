/*
 * Checks a file mapped into memory with a position that reads and writes move along. What a call
 * answers at the limit depends on the mode: in read-only mode reaching the end gives false, while
 * the writable mode tried here still answers true. Written data is compared with the file on disk
 * after Close. Copies share one mapping but keep their own positions, and destroying an object
 * does not end the mapping, so one of them has to call Close.
 */
#include "Tivu/MemoryMappedFile.h"

#include "ScratchFolder.h"

#include <unistd.h>

using Bytes = std::vector<unsigned char>;

namespace
{
class Mapped : public ScratchFolder
{
protected:
    static uintmax_t SizeOf(std::wstring const& name)
    {
        return std::filesystem::file_size(winstub::ToPath(name));
    }
};
} // namespace

TEST_F(Mapped, ReadOnlyModeReadsAndStopsAtTheEnd)
{
    std::wstring name = Path("data.bin");
    Put(name, "0123456789");
    MemoryMappedFile file;
    // The size of 999 has no effect when reading: the mapping covers the file's 10 bytes.
    ASSERT_TRUE(file.Open(name, 999, MapRead));
    EXPECT_TRUE(file.IsOpen());
    EXPECT_FALSE(file.Open(name, 0, MapRead)); // already open
    EXPECT_EQ(file.MemFileSize(), 10u);
    EXPECT_EQ(file.GetPosition(), 0u);
    Bytes bytes;
    EXPECT_TRUE(file.Read(bytes, 4));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "0123");
    EXPECT_EQ(*file.MemPtr(), '4');
    EXPECT_FALSE(file.Read(bytes, 100)); // the last bytes: delivered, and the answer says the end is reached
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "456789");
    EXPECT_EQ(file.GetPosition(), 10u);
    EXPECT_FALSE(file.Read(bytes, 1));
    EXPECT_TRUE(bytes.empty());

    EXPECT_TRUE(file.SetPosition(9));
    // Position 10 is the end and holds no byte, so the answer is false though the position moves
    // there; 50 is held to 10 as well.
    EXPECT_FALSE(file.SetPosition(10));
    EXPECT_EQ(file.GetPosition(), 10u);
    EXPECT_FALSE(file.SetPosition(50));
    EXPECT_EQ(file.GetPosition(), 10u);
    EXPECT_TRUE(file.DecrementPosition(6));
    EXPECT_EQ(file.GetPosition(), 4u);
    // Going back 10 from 4 stops at 0 and answers false.
    EXPECT_FALSE(file.DecrementPosition(10));
    EXPECT_EQ(file.GetPosition(), 0u);
    EXPECT_TRUE(file.IncrementPosition(3));
    // 3 + 7 lands exactly on the end, which already counts as reaching it.
    EXPECT_FALSE(file.IncrementPosition(7));
    EXPECT_EQ(file.GetPosition(), 10u);

    // Writing through the read-only view is refused and changes nothing.
    file.SetPosition(0);
    EXPECT_FALSE(file.Write(std::string("XY")));
    EXPECT_EQ(file.GetPosition(), 0u);
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.Close());
    EXPECT_EQ(Get(name), "0123456789");
}

TEST_F(Mapped, OpenFailures)
{
    std::wstring name = Path("missing.bin");
    MemoryMappedFile file;
    EXPECT_FALSE(file.Open(name, 10, MapRead));
    EXPECT_FALSE(Exists(name));
    EXPECT_FALSE(file.Open(name, 10, static_cast<MapMode>(7)));
    EXPECT_FALSE(file.Open(name, 0, MapCreate));
    EXPECT_FALSE(file.Open(name, 0, MapReadWrite)); // an empty file cannot be mapped
    std::wstring empty = Path("empty.bin");
    Put(empty, "");
    EXPECT_FALSE(file.Open(empty, 0, MapRead));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(file.SetPosition(0));
    EXPECT_FALSE(file.IncrementPosition(1));
    EXPECT_FALSE(file.DecrementPosition(0));
    // Starts with a byte in it, to show that a failed Read empties the buffer.
    Bytes bytes{1};
    EXPECT_FALSE(file.Read(bytes, 1));
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(file.Write(Bytes{1, 2}));
    EXPECT_FALSE(file.Open(Path(""), 10, MapCreate)); // a folder
}

TEST_F(Mapped, CreateWritesAndCutsTheFileToTheMappedSize)
{
    std::wstring name = Path("new.bin");
    // Longer than the mapping and filled with a letter not written later, so that leftovers would
    // show in the final comparison.
    Put(name, std::string(100, 'o'));
    MemoryMappedFile file;
    ASSERT_TRUE(file.Open(name, 6, MapCreate));
    EXPECT_EQ(file.MemFileSize(), 6u);
    EXPECT_TRUE(file.Write(std::string("ab")));
    EXPECT_EQ(file.GetPosition(), 2u);
    EXPECT_TRUE(file.Write(Bytes(10, 'z'))); // only 4 fit
    EXPECT_EQ(file.GetPosition(), 6u);
    // The answer is true even when nothing fits; the position, still 6, shows that nothing was
    // taken.
    EXPECT_TRUE(file.Write(std::string("dropped")));
    EXPECT_TRUE(file.SetPosition(40)); // writable modes take any position
    EXPECT_TRUE(file.Write(std::string("dropped")));
    EXPECT_EQ(file.GetPosition(), 40u);
    // 40 - 38 = 2, just behind "ab". Of the 100 bytes asked for, the 4 up to the mapped size come
    // back, and the answer is true, unlike in read-only mode.
    EXPECT_TRUE(file.DecrementPosition(38));
    Bytes bytes;
    EXPECT_TRUE(file.Read(bytes, 100));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "zzzz");
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(Get(name), "abzzzz");
}

TEST_F(Mapped, AppendGrowsTheFileAndStartsAtItsOldEnd)
{
    std::wstring name = Path("grow.bin");
    Put(name, std::string(50, 'a'));
    {
        MemoryMappedFile file;
        ASSERT_TRUE(file.Open(name, 100, MapAppend));
        // The 100 is room to add, not the final size: 50 + 100 = 150. The 96 bytes left after
        // "tail" read as zeros.
        EXPECT_EQ(file.MemFileSize(), 150u);
        EXPECT_EQ(file.GetPosition(), 50u);
        EXPECT_TRUE(file.Write(std::string("tail")));
        EXPECT_TRUE(file.Close());
    }
    std::string text = Get(name);
    ASSERT_EQ(text.size(), 150u);
    EXPECT_EQ(text.substr(0, 54), std::string(50, 'a') + "tail");
    EXPECT_EQ(text.substr(54), std::string(96, '\0'));

    MemoryMappedFile same; // size 0 behaves as read-write
    ASSERT_TRUE(same.Open(name, 0, MapAppend));
    EXPECT_EQ(same.GetPosition(), 0u);
    EXPECT_EQ(same.MemFileSize(), 150u);
    // Overwrites the first byte, since size 0 starts at the beginning and adds no room.
    EXPECT_TRUE(same.Write(std::string("B")));
    EXPECT_TRUE(same.Close());

    MemoryMappedFile rw;
    ASSERT_TRUE(rw.Open(name, 0, MapReadWrite));
    EXPECT_EQ(rw.MemFileSize(), 150u);
    EXPECT_EQ(*rw.MemPtr(), 'B');
    EXPECT_TRUE(rw.Close());
    EXPECT_EQ(SizeOf(name), 150u);
}

TEST_F(Mapped, CopiesShareOneMappingAndDestructionLeavesItOpen)
{
    std::wstring name = Path("shared.bin");
    MemoryMappedFile file;
    ASSERT_TRUE(file.Open(name, 8, MapCreate));
    {
        MemoryMappedFile copy(file);
        EXPECT_TRUE(copy.IsOpen());
        EXPECT_EQ(copy.MemFileSize(), 8u);
        // Moves the copy's position to 4 and leaves the original's at 0.
        EXPECT_TRUE(copy.Write(std::string("1234")));
        MemoryMappedFile assigned;
        assigned = copy;
        // Assignment takes over the position along with the mapping, so going back 4 reaches the
        // first byte written.
        EXPECT_EQ(assigned.GetPosition(), 4u);
        EXPECT_EQ(*(assigned.MemPtr() - 4), '1');
    } // the copies go without ending the mapping
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(*file.MemPtr(), '1'); // the copies wrote into the same view
    EXPECT_TRUE(file.Write(std::string("abcdefgh")));
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(Get(name), "abcdefgh");

    std::wstring kept = Path("kept.bin");
    // Made on the heap so that it can be destroyed while the mapping is still open.
    auto* open = new MemoryMappedFile;
    ASSERT_TRUE(open->Open(kept, 4, MapCreate));
    MemoryMappedFile survivor(*open);
    delete open; // an open mapping outlives the object that opened it
    EXPECT_TRUE(survivor.Write(std::string("wxyz")));
    // The object that opened the mapping is gone, so ending it falls to the survivor.
    EXPECT_TRUE(survivor.Close());
    EXPECT_EQ(Get(kept), "wxyz");
}

TEST_F(Mapped, SizesBeyond32BitsAreRefusedAndTheFileKept)
{
    std::wstring name = Path("huge.bin");
    Put(name, "x");
    // Cut to 32 bits this size would read as 10, so the check has to be made on the full size.
    std::filesystem::resize_file(winstub::ToPath(name), (uintmax_t{1} << 32) + 10); // sparse
    MemoryMappedFile file;
    EXPECT_FALSE(file.Open(name, 0, MapReadWrite));
    EXPECT_FALSE(file.Open(name, 0, MapRead));
    EXPECT_EQ(SizeOf(name), (uintmax_t{1} << 32) + 10);

    std::wstring small = Path("small.bin");
    Put(small, std::string(16, 's'));
    // 0xFFFFFFF8 + 16 is 2^32 + 8, which in 32 bits becomes 8, less than the file already holds.
    EXPECT_FALSE(file.Open(small, 0xFFFFFFF8u, MapAppend)); // 16 + size wraps
    EXPECT_EQ(SizeOf(small), 16u);
}
