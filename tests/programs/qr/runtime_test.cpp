// The programs start without the C++ run-time library: their ELF files name
// no libstdc++ (nor libgcc_s) among the shared libraries they need, so the
// dynamic linker never loads or binds it. Read from the files' own dynamic
// sections, as ldd reads them, without running anything.
#include "process.h"

#include <gtest/gtest.h>

#include <cstring>
#include <elf.h>
#include <string>
#include <vector>

namespace {

// The DT_NEEDED entries of a 64-bit ELF file, in order.
std::vector<std::string> NeededLibraries(const std::string &path) {
    const std::string file = qrtest::ReadFile(path);
    std::vector<std::string> needed;
    Elf64_Ehdr header;
    if (file.size() < sizeof header || file.compare(0, 4, ELFMAG) != 0 ||
        file[EI_CLASS] != ELFCLASS64) {
        ADD_FAILURE() << path << " is not a 64-bit ELF file";
        return needed;
    }
    std::memcpy(&header, file.data(), sizeof header);
    for (size_t i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr section;
        std::memcpy(&section, file.data() + header.e_shoff + i * header.e_shentsize,
                    sizeof section);
        if (section.sh_type != SHT_DYNAMIC) {
            continue;
        }
        Elf64_Shdr strings;
        std::memcpy(&strings, file.data() + header.e_shoff + section.sh_link * header.e_shentsize,
                    sizeof strings);
        for (size_t offset = 0; offset + sizeof(Elf64_Dyn) <= section.sh_size;
             offset += sizeof(Elf64_Dyn)) {
            Elf64_Dyn entry;
            std::memcpy(&entry, file.data() + section.sh_offset + offset, sizeof entry);
            if (entry.d_tag == DT_NULL) {
                break;
            }
            if (entry.d_tag == DT_NEEDED) {
                needed.emplace_back(file.c_str() + strings.sh_offset + entry.d_un.d_val);
            }
        }
    }
    return needed;
}

TEST(Runtime, ProgramsNeedNoCxxRuntimeLibrary) {
#ifdef QR_SHARED_RUNTIME
    GTEST_SKIP() << "the sanitizer builds keep the shared C++ run-time library";
#endif
    std::vector<std::string> programs = {QR_PROGRAM};
#ifdef QR_RENDER_PROGRAM
    programs.insert(programs.end(), {QR_RENDER_PROGRAM, QR_ENCODE_PROGRAM});
#endif
    for (const std::string &program : programs) {
        SCOPED_TRACE(program);
        const std::vector<std::string> needed = NeededLibraries(program);
        EXPECT_FALSE(needed.empty()) << "dynamically linked against the C library";
        for (const std::string &library : needed) {
            EXPECT_EQ(library.find("libstdc++"), std::string::npos) << library;
            EXPECT_EQ(library.find("libc++"), std::string::npos) << library;
            EXPECT_EQ(library.find("libgcc_s"), std::string::npos) << library;
        }
    }
}

} // namespace
