# Helpers shared by every folder of the tree.
#
# Each folder is one library or program and lists only its own sources: the globs below are not
# recursive, so a sub-folder (tests/, app/, host/) never leaks into its parent's target. The
# sub-folders named in ROOMS (the folder's rooms by topic, gui/controls/ and the like) are the
# exception: their sources join the folder's library.
#
# sg_library(NAME DEPS ... PRIVATE_DEPS ... ROOMS ...): a static library from the .cpp files of
#   its folder and of its rooms.
# sg_qt_library(NAME DEPS ... PRIVATE_DEPS ...): the same with Qt's moc, uic and rcc switched on and
#   the .ui and .qrc files of the folder compiled in.
# sg_tests(NAME DEPS ...): one GoogleTest executable from the .cpp files of the folder's tests/.
#   With SPOOLGATE_TEST_BATCH_SIZE above 1 the files are compiled that many to a compiler run.

function(sg_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
    -Wno-sign-conversion -Wnon-virtual-dtor -Woverloaded-virtual ${SPOOLGATE_COMPILE_OPTIONS})
  if(SPOOLGATE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(SPOOLGATE_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
      -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# The .cpp files directly in the calling folder and in its ROOMS, less those named in EXCLUDE.
function(sg_folder_sources out)
  cmake_parse_arguments(ARG "" "" "EXCLUDE;PATTERNS;ROOMS" ${ARGN})
  if(NOT ARG_PATTERNS)
    set(ARG_PATTERNS *.cpp)
  endif()
  set(globs)
  foreach(p ${ARG_PATTERNS})
    list(APPEND globs ${CMAKE_CURRENT_SOURCE_DIR}/${p})
    foreach(room ${ARG_ROOMS})
      list(APPEND globs ${CMAKE_CURRENT_SOURCE_DIR}/${room}/${p})
    endforeach()
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${globs})
  foreach(x ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${x})
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

function(sg_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;EXCLUDE;ROOMS" ${ARGN})
  sg_folder_sources(sources EXCLUDE ${ARG_EXCLUDE} ROOMS ${ARG_ROOMS})
  if(NOT sources)
    # A folder of headers only (interfaces, templates).
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  sg_warnings(${name})
endfunction()

function(sg_qt_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;EXCLUDE;ROOMS" ${ARGN})
  find_package(Qt6 REQUIRED COMPONENTS Widgets)
  sg_folder_sources(sources EXCLUDE ${ARG_EXCLUDE} ROOMS ${ARG_ROOMS} PATTERNS *.cpp *.h *.ui *.qrc)
  if(NOT sources)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS} Qt6::Widgets)
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} Qt6::Widgets PRIVATE ${ARG_PRIVATE_DEPS})
  set_target_properties(${name} PROPERTIES AUTOMOC ON AUTOUIC ON AUTORCC ON)
  sg_warnings(${name})
endfunction()

# The test files of a folder in batches of SPOOLGATE_TEST_BATCH_SIZE, each batch one file that
# includes them by their paths from the top of the tree (so that another clone of the tree makes
# the same text, which the compiler cache then knows). The compiler reads the headers every test
# file shares (GoogleTest, Qt, the standard library) once a batch instead of once a file.
function(sg_test_batches name out)
  set(sources ${ARGN})
  list(LENGTH sources total)
  set(batches)
  set(index 0)
  set(first 0)
  while(first LESS total)
    list(SUBLIST sources ${first} ${SPOOLGATE_TEST_BATCH_SIZE} members)
    set(text "")
    foreach(source ${members})
      file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
      string(APPEND text "#include \"${relative}\"\n")
    endforeach()
    set(batch ${CMAKE_CURRENT_BINARY_DIR}/${name}_batches/batch${index}.cpp)
    # Written only when its text changes: an unchanged batch is not compiled again.
    file(CONFIGURE OUTPUT ${batch} CONTENT "${text}" @ONLY)
    list(APPEND batches ${batch})
    math(EXPR index "${index} + 1")
    math(EXPR first "${first} + ${SPOOLGATE_TEST_BATCH_SIZE}")
  endwhile()
  set(${out} ${batches} PARENT_SCOPE)
endfunction()

function(sg_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(NOT sources)
    return()
  endif()
  if(SPOOLGATE_TEST_BATCH_SIZE GREATER 1)
    list(SORT sources)
    sg_test_batches(${name} batches ${sources})
    add_executable(${name} ${batches})
  else()
    add_executable(${name} ${sources})
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  # Tests find their data through these, never through __FILE__ (which the compiler cache makes
  # relative to the checkout).
  target_compile_definitions(${name} PRIVATE
    SG_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
    SG_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  sg_warnings(${name})
  target_compile_options(${name} PRIVATE ${SPOOLGATE_TEST_COMPILE_OPTIONS})
  set(test_properties ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  if(SPOOLGATE_SANITIZE)
    # The programs that tests run inherit it; a report of the suppressed system leaks on their
    # standard error would read as a message of theirs. (A second property rather than a second
    # ENVIRONMENT entry: gtest_discover_tests splits a list value into separate arguments.)
    list(APPEND test_properties ENVIRONMENT_MODIFICATION
      "LSAN_OPTIONS=set:suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan.supp:print_suppressions=0")
  endif()
  # A parameterised test is named by its instance name, not by a print of its parameter (which
  # can be a dump of a whole struct): ctest pads every line to the longest name.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES ${test_properties})
endfunction()

# sg_write_objects(FILE TARGET ...): writes into FILE, one a line, the object files the targets are
#   made of: their own and those of every library of the tree they link, however deep (also one
#   named by its file, $<TARGET_FILE:lib>). Libraries from outside the tree (imported) are left out.
#   Call it once every target named is defined.
function(sg_write_objects file)
  set(todo ${ARGN})
  set(seen)
  set(objects)
  while(todo)
    list(POP_FRONT todo target)
    string(REGEX REPLACE "^\\$<(LINK_ONLY|TARGET_FILE):([^>]*)>$" "\\2" target "${target}")
    if(NOT TARGET "${target}" OR "${target}" IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${target})
    get_target_property(imported ${target} IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      list(APPEND objects "$<TARGET_OBJECTS:${target}>")
      get_target_property(libraries ${target} LINK_LIBRARIES)
      if(libraries)
        list(APPEND todo ${libraries})
      endif()
    endif()
    get_target_property(libraries ${target} INTERFACE_LINK_LIBRARIES)
    if(libraries)
      list(APPEND todo ${libraries})
    endif()
  endwhile()
  string(JOIN ";" joined ${objects})
  file(GENERATE OUTPUT ${file} CONTENT "$<JOIN:${joined},\n>\n")
endfunction()
