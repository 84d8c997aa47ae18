# Shared build functions of Orvena2.
#
# orvena_common(NAME <name> [SOURCES ...] [EXCLUDE ...] [LIBS ...]
#               [RESOURCES dir] [DEFINES ...] [DEPENDS ...] [PLAIN])
#   A shared component: a small static library, position independent, that
#   every deliverable using it compiles in. Without SOURCES the folder's
#   .cpp/.h/.ui/.qrc files are taken, less the EXCLUDE'd file names.
#   RESOURCES adds the .qrc files of resources/<dir>; DEFINES are private
#   compile definitions; DEPENDS are targets built first; PLAIN is for plain
#   C++ without moc, uic or rcc.
#
# orvena_plugin([NAME <target>] [COMMON ...] [QT ...] [LIBS ...] [WHOLE ...]
#               [SOURCES ...] [RESOURCES dir] [OUTPUT_DIR dir] [NO_PCH])
#   A plug-in: a shared module in build/bin/plugins, hidden visibility, linked
#   against the named shared components (orvena_<name>) and Qt modules
#   (Qt5::<name>). The name defaults to the folder's; without SOURCES the
#   folder's .cpp/.h/.ui/.qrc files are taken, and the .qrc files of
#   resources/<name>/ join them. The sources are compiled once into the object
#   library <name>_objects, which tests and benchmarks link with that one word
#   (it carries the include folders, generated form headers and libraries).
#   WHOLE names components linked whole (symbols exported though unused).
#   The objects use the precompiled Qt headers (ORVENA_PCH) unless NO_PCH.
#   Adding a plug-in is adding a folder with a one-line CMakeLists.txt.
#   Plug-ins in build/bin/plugins are listed in the global property
#   ORVENA_PROGRAM_PLUGINS.
#
# orvena_test(NAME <name> SOURCES ... [LIBS ...] [XVFB] [TIMEOUT s] [NO_PCH])
#   A QtTest suite registered with CTest, run with LANG=C, TZ=UTC and the
#   offscreen platform (or under xvfb-run for OpenGL views). It uses the
#   precompiled Qt headers (ORVENA_PCH) unless NO_PCH, and so always has
#   Qt Widgets and Network at hand (QTEST_MAIN makes a QApplication).

# Qwt 6.1 for Qt 5 as the imported target Qwt::Qwt (Debian ships no CMake file).
function(orvena_import_qwt)
  if(TARGET Qwt::Qwt)
    return()
  endif()
  find_path(QWT_INCLUDE_DIR qwt_wheel.h PATH_SUFFIXES qwt qwt-qt5 REQUIRED)
  find_library(QWT_LIBRARY NAMES qwt-qt5 qwt REQUIRED)
  add_library(Qwt::Qwt UNKNOWN IMPORTED GLOBAL)
  set_target_properties(Qwt::Qwt PROPERTIES
    IMPORTED_LOCATION ${QWT_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${QWT_INCLUDE_DIR}
    INTERFACE_LINK_LIBRARIES Qt5::Widgets)
endfunction()

# Precompiled Qt headers (ORVENA_PCH): the plug-ins and the tests each reuse
# one precompiled header, made once per build by a small host target whose
# flags match theirs (hidden visibility for plug-ins, QtTest for tests).
function(_orvena_pch target kind)
  if(NOT ORVENA_PCH)
    return()
  endif()
  set(_host orvena_pch_${kind})
  if(NOT TARGET ${_host})
    set(_src ${CMAKE_BINARY_DIR}/pch/${kind}.cpp)
    if(NOT EXISTS ${_src})
      file(WRITE ${_src} "// Host of the precompiled Qt headers.\n")
    endif()
    add_library(${_host} OBJECT ${_src})
    set_target_properties(${_host} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF
                          POSITION_INDEPENDENT_CODE ON)
    # The plug-ins' header holds what most of their sources include: loading
    # a header costs in proportion to its size, and the whole of QtWidgets
    # costs a small source more than it saves. The tests include QtTest,
    # which brings in QtCore whole; their header saves more than it costs.
    if(kind STREQUAL "plugin")
      set(_headers <QObject> <QString> <QStringList> <QList> <QVector> <QByteArray> <QTimer>
                   <QFile> <QDir> <QRegularExpression> <QApplication> <QWidget> <QDialog>
                   <QMessageBox> <QHeaderView> <QLabel> <QAction> <QTableWidget> <QPushButton>
                   <QMenu> <QIcon> <QComboBox>)
    else()
      set(_headers <QtCore> <QtGui> <QtWidgets>)
    endif()
    if(kind STREQUAL "plugin")
      set_target_properties(${_host} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
      target_link_libraries(${_host} PRIVATE Qt5::Core Qt5::Gui Qt5::Widgets)
    else()
      target_link_libraries(${_host} PRIVATE Qt5::Core Qt5::Gui Qt5::Widgets Qt5::Network Qt5::Test)
      list(APPEND _headers <QtTest>)
    endif()
    target_precompile_headers(${_host} PRIVATE ${_headers})
  endif()
  # The header is only valid with the same Qt modules' macros defined (QtTest
  # reads those of Gui, Widgets and Network).
  target_link_libraries(${target} PRIVATE Qt5::Core Qt5::Gui Qt5::Widgets)
  if(kind STREQUAL "test")
    target_link_libraries(${target} PRIVATE Qt5::Network)
  endif()
  target_precompile_headers(${target} REUSE_FROM ${_host})
endfunction()

# A test whose classes are all in its sources (their moc output included
# there) has an empty moc unit: compiled without the precompiled header, which
# would cost it seconds for nothing.
function(_orvena_empty_moc_without_pch target)
  get_target_property(_sources ${target} SOURCES)
  foreach(s ${_sources})
    if(s MATCHES "\\.h$")
      get_filename_component(_path ${s} ABSOLUTE)
      file(STRINGS ${_path} _moc REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
      if(_moc)
        return()
      endif()
    endif()
  endforeach()
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
                              PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

function(_orvena_glob out dir)
  file(GLOB _files CONFIGURE_DEPENDS
       ${dir}/*.cpp ${dir}/*.h ${dir}/*.ui ${dir}/*.qrc)
  set(${out} ${_files} PARENT_SCOPE)
endfunction()

function(orvena_common)
  cmake_parse_arguments(A "PLAIN" "NAME;RESOURCES" "SOURCES;EXCLUDE;LIBS;DEFINES;DEPENDS" ${ARGN})
  if(NOT A_SOURCES)
    _orvena_glob(A_SOURCES ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  foreach(x ${A_EXCLUDE})
    list(REMOVE_ITEM A_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/${x})
  endforeach()
  if(A_RESOURCES)
    file(GLOB _qrc CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/${A_RESOURCES}/*.qrc)
    list(APPEND A_SOURCES ${_qrc})
  endif()
  set(_t orvena_${A_NAME})
  add_library(${_t} STATIC ${A_SOURCES})
  set_target_properties(${_t} PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  if(A_PLAIN)
    set_target_properties(${_t} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  endif()
  target_include_directories(${_t} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  if(A_LIBS)
    target_link_libraries(${_t} PUBLIC ${A_LIBS})
  endif()
  if(A_DEFINES)
    target_compile_definitions(${_t} PRIVATE ${A_DEFINES})
  endif()
  if(A_DEPENDS)
    add_dependencies(${_t} ${A_DEPENDS})
  endif()
endfunction()

function(orvena_plugin)
  cmake_parse_arguments(A "NO_PCH" "NAME;OUTPUT_DIR;RESOURCES" "SOURCES;COMMON;QT;LIBS;WHOLE" ${ARGN})
  if(NOT A_NAME)
    get_filename_component(A_NAME ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  endif()
  if(NOT A_SOURCES)
    _orvena_glob(A_SOURCES ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  if(NOT A_RESOURCES)
    set(A_RESOURCES ${PROJECT_SOURCE_DIR}/resources/${A_NAME})
  endif()
  if(IS_DIRECTORY ${A_RESOURCES})
    file(GLOB _qrc CONFIGURE_DEPENDS ${A_RESOURCES}/*.qrc)
    list(APPEND A_SOURCES ${_qrc})
  endif()
  if(NOT A_OUTPUT_DIR)
    set(A_OUTPUT_DIR ${CMAKE_BINARY_DIR}/bin/plugins)
    # The plug-ins the program loads (the demo builds these; test plug-ins
    # go elsewhere).
    set_property(GLOBAL APPEND PROPERTY ORVENA_PROGRAM_PLUGINS ${A_NAME})
  endif()

  # The sources are compiled once: the plug-in is made of these objects and
  # the tests and benchmarks link the very same code in-process.
  set(_obj ${A_NAME}_objects)
  add_library(${_obj} OBJECT ${A_SOURCES})
  set_target_properties(${_obj} PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  # The generated form headers are part of the classes' headers.
  target_include_directories(${_obj} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}
                             ${CMAKE_CURRENT_BINARY_DIR}/${_obj}_autogen/include)
  set(_libs orvena_module_interface Qt5::Core Qt5::Gui Qt5::Widgets)
  foreach(c ${A_COMMON})
    list(APPEND _libs orvena_${c})
  endforeach()
  foreach(q ${A_QT})
    if(NOT TARGET Qt5::${q})
      find_package(Qt5 5.15 REQUIRED COMPONENTS ${q})
    endif()
    list(APPEND _libs Qt5::${q})
  endforeach()
  target_link_libraries(${_obj} PUBLIC ${_libs} ${A_LIBS})
  if(NOT A_NO_PCH)
    _orvena_pch(${_obj} plugin)
  endif()
  # The vptr check needs the type information of IOManager, which only the
  # program carries: a plug-in calls it through its virtual table alone.
  if(ORVENA_SANITIZE)
    target_compile_options(${_obj} PRIVATE -fno-sanitize=vptr)
  endif()

  add_library(${A_NAME} MODULE $<TARGET_OBJECTS:${_obj}>)
  set_target_properties(${A_NAME} PROPERTIES
    PREFIX "lib"
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY ${A_OUTPUT_DIR})
  set(_whole)
  foreach(w ${A_WHOLE})
    # Components whose symbols the plug-in exports although nothing in it calls them.
    list(APPEND _whole "$<LINK_LIBRARY:WHOLE_ARCHIVE,orvena_${w}>")
  endforeach()
  target_link_libraries(${A_NAME} PRIVATE ${_libs} ${A_LIBS} ${_whole})
  # A plug-in must resolve all of its own symbols: no other plug-in and no
  # program is there to supply them.
  target_link_options(${A_NAME} PRIVATE -Wl,--no-undefined)
endfunction()

function(orvena_test)
  cmake_parse_arguments(A "XVFB;NO_PCH" "NAME;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(test_${A_NAME} ${A_SOURCES})
  set_target_properties(test_${A_NAME} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/tests)
  target_link_libraries(test_${A_NAME} PRIVATE ${A_LIBS} Qt5::Test)
  if(NOT A_NO_PCH)
    _orvena_pch(test_${A_NAME} test)
    _orvena_empty_moc_without_pch(test_${A_NAME})
  endif()
  if(A_XVFB)
    add_test(NAME ${A_NAME}
             COMMAND xvfb-run -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:test_${A_NAME}>)
    set(_platform "QT_QPA_PLATFORM=xcb")
  else()
    add_test(NAME ${A_NAME} COMMAND test_${A_NAME})
    set(_platform "QT_QPA_PLATFORM=offscreen")
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  # ORVENA2_NET_INTERFACES empty: no test ever sees a real interface, so nothing can
  # be broadcast or woken on the machine's networks.
  set(_env "LANG=C;LC_ALL=C;TZ=UTC;ORVENA2_NET_INTERFACES=;${_platform};ORVENA_BIN_DIR=${CMAKE_BINARY_DIR}/bin;ORVENA_SOURCE_DIR=${CMAKE_SOURCE_DIR};ASAN_OPTIONS=detect_leaks=0")
  if(TARGET orvena2-sim)
    list(APPEND _env "ORVENA_SIM=$<TARGET_FILE:orvena2-sim>")
  endif()
  set_tests_properties(${A_NAME} PROPERTIES TIMEOUT ${A_TIMEOUT} ENVIRONMENT "${_env}")
endfunction()
