# The Windows build: the pieces that stand on the system's own DLLs, and their tests run
# under Wine. Included by the top-level CMakeLists.txt in place of the Linux build.
find_package(Threads REQUIRED)
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)

tolvex_library(tolvex_system DIRS platform/system DEPS Threads::Threads shell32 advapi32)
tolvex_library(tolvex_graphics DIRS platform/graphics DEPS tolvex_system)
# JPEG and PNG through WIC; our own BMP reader and everything else as on Linux.
tolvex_library(tolvex_pictures DIRS platform/pictures platform/pictures/wic
               DEPS tolvex_graphics windowscodecs ole32 oleaut32 uuid)
tolvex_library(tolvex_app DIRS platform/app platform/media DEPS tolvex_pictures)
tolvex_library(tolvex_backend_headless DIRS platform/backends/headless DEPS tolvex_app)
# Captions through GDI: CreateFontIndirectW, TextOutW into a grey picture, our own blend.
tolvex_library(tolvex_text DIRS platform/text platform/text/gdi DEPS tolvex_graphics gdi32)
tolvex_library(tolvex_content DIRS content DEPS tolvex_pictures)
tolvex_library(tolvex_transition DIRS transition transition/effects DEPS tolvex_app)
tolvex_library(tolvex_setup DIRS setup DEPS tolvex_content tolvex_app)
# Win32 windows and GDI for the screens, MCI for music.
tolvex_library(tolvex_backend_win32 DIRS platform/backends/win32 DEPS tolvex_app tolvex_text user32 gdi32 winmm)
tolvex_library(tolvex_saver DIRS saver DEPS tolvex_transition tolvex_content tolvex_text)

# The saver program, tolvex.scr: one file that needs only the system's DLLs. Its entry point
# is a library of its own, as on Linux.
file(GLOB entry_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/program/*.cpp)
add_library(tolvex_entry STATIC ${entry_sources})
target_link_libraries(tolvex_entry PUBLIC tolvex_saver tolvex_setup)
add_executable(tolvex WIN32 ${CMAKE_SOURCE_DIR}/src/program/win32/main.cpp)
target_link_libraries(tolvex PRIVATE tolvex_entry tolvex_backend_win32 shell32)
# Without its symbols, which only a debugger reads: every saver file made for Windows carries it.
target_link_options(tolvex PRIVATE -municode -s)
set_target_properties(tolvex PROPERTIES OUTPUT_NAME tolvex SUFFIX ".scr"
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

include(CTest)
if(BUILD_TESTING)
  # Debian ships GoogleTest as source; it builds with mingw as it is.
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  add_subdirectory(tests/windows)
endif()
