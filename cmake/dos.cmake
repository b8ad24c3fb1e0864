# Cross-builds VOKT.EXE for MS-DOS 2.0 and later on an 80386 or later:
# clang 14's 16-bit code (-m16: 32-bit instructions with the 16-bit
# prefixes), linked by lld with the project's own linker script and
# runtime, and made an MZ file by objcopy. apt-get install clang lld
# g++-multilib (libstdc++'s 32-bit headers).
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_ASM_COMPILER clang)
set(CMAKE_OBJCOPY llvm-objcopy)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(VOKT_DOS ON)

# Without -ffreestanding clang takes an empty free() to be the library's
# and folds it away. No exceptions and no RTTI: nothing in DOS could
# unwind a stack; statics need no thread-safe guards on one thread.
set(vokt_dos_flags "-m16 -march=i386 -ffreestanding -fno-pic -fno-pie -fno-stack-protector")
string(APPEND vokt_dos_flags " -fno-asynchronous-unwind-tables -fno-unwind-tables -ffunction-sections -fdata-sections")
string(APPEND vokt_dos_flags " -DVOKT_DOS")
set(CMAKE_C_FLAGS_INIT "${vokt_dos_flags}")
set(CMAKE_ASM_FLAGS_INIT "-m16")
set(CMAKE_CXX_FLAGS_INIT "${vokt_dos_flags} -fno-exceptions -fno-rtti -fno-threadsafe-statics")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m16 -nostdlib -static -fuse-ld=lld -Wl,--gc-sections -Wl,--no-check-sections")
