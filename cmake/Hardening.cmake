# Compiler and linker hardening of every build, and the process hardening option.
# Included from the top CMakeLists.txt after `pellmora_options` exists and before any target
# is made; every target of the project links `pellmora_options` (through pellmora_crypto).
#
#   -fstack-protector-strong   a canary in every function with arrays or addressed locals
#   -D_FORTIFY_SOURCE=2        glibc's checked string and memory functions (__*_chk); they
#                              need optimisation, so only in the build types that optimise,
#                              and not under AddressSanitizer, whose interceptors they bypass
#   -z relro -z now            every relocation resolved at start, then made read-only
#   PIE                        the executables load at a random address like libraries do
include(CMakeDependentOption)
include(CheckPIESupported)

check_pie_supported(OUTPUT_VARIABLE pellmora_pie_output LANGUAGES CXX)
if(NOT CMAKE_CXX_LINK_PIE_SUPPORTED)
  message(FATAL_ERROR "The linker cannot make position-independent executables: ${pellmora_pie_output}")
endif()
# Every target made after this point is compiled -fPIE and, with policy CMP0083 (new since
# cmake_minimum_required 3.14), every executable is linked -pie.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

target_compile_options(pellmora_options INTERFACE -fstack-protector-strong)
if(NOT PELLMORA_SANITIZE)
  # Undefined first: a compiler that defines it already (Ubuntu's) would warn of a redefinition.
  target_compile_options(pellmora_options INTERFACE
    "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
endif()
target_link_options(pellmora_options INTERFACE LINKER:-z,relro LINKER:-z,now)

# No core dumps and not dumpable (src/crypto/ProcessHardening.cpp): on in every build but the
# sanitizer build, whose leak checker attaches to the process at exit, which a non-dumpable
# process refuses.
cmake_dependent_option(PELLMORA_PROCESS_HARDENING
  "pellmora, pellmora-cli and desktop-peer turn off core dumps and make themselves non-dumpable at start" ON
  "NOT PELLMORA_SANITIZE" OFF)
