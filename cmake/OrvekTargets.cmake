# Helpers that keep every subsystem's build description to a few lines.
include(GoogleTest)

# orvek_add_subsystem(<name> [DEPS <libs>...] [UI_DEPS <libs>...])
# Builds orvek_<name> from the folder's *.cpp files and, when a ui/ folder with
# sources exists, orvek_<name>_ui from ui/*.cpp. Logic libraries never link Qt Widgets.
function(orvek_add_subsystem name)
  cmake_parse_arguments(ARG "" "" "DEPS;UI_DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*/*.cpp)
  list(FILTER _src EXCLUDE REGEX "/ui/")
  if(_src)
    add_library(orvek_${name} STATIC ${_src})
  else()
    add_library(orvek_${name} INTERFACE)
  endif()
  if(_src)
    target_include_directories(orvek_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/src)
    target_link_libraries(orvek_${name} PUBLIC Qt6::Core Qt6::Gui ${ARG_DEPS})
  else()
    target_include_directories(orvek_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/src)
    target_link_libraries(orvek_${name} INTERFACE Qt6::Core Qt6::Gui ${ARG_DEPS})
  endif()
  file(GLOB _ui CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp)
  if(_ui)
    add_library(orvek_${name}_ui STATIC ${_ui})
    target_link_libraries(orvek_${name}_ui PUBLIC orvek_${name} Qt6::Widgets Qt6::PrintSupport ${ARG_UI_DEPS})
  else()
    add_library(orvek_${name}_ui INTERFACE)
    target_link_libraries(orvek_${name}_ui INTERFACE orvek_${name} Qt6::Widgets Qt6::PrintSupport ${ARG_UI_DEPS})
  endif()
endfunction()

# orvek_add_test(<name> SOURCES <files> LIBS <libs> [QT] [LABELS <labels>])
# A GoogleTest target (default) or, with QT, a Qt Test target. Window tests run
# with QT_QPA_PLATFORM=offscreen. Every test gets the label of its folder.
function(orvek_add_test name)
  cmake_parse_arguments(ARG "QT" "" "SOURCES;LIBS;LABELS" ${ARGN})
  get_filename_component(_folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} orvek_test_support orvek_tariff_fixture)
  set(_env "QT_QPA_PLATFORM=offscreen;ORVEK_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  if(ARG_QT)
    target_link_libraries(${name} PRIVATE Qt6::Test Qt6::Widgets orvek_window_test_support)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS "${_folder};qt;${ARG_LABELS}" ENVIRONMENT "${_env}")
  else()
    target_link_libraries(${name} PRIVATE orvek_gtest_main GTest::gtest GTest::gmock)
    # Failed comparisons of QString/QStringList print as text: the printers are
    # seen by every source of the target, whatever it includes.
    target_compile_options(${name} PRIVATE "SHELL:-include ${PROJECT_SOURCE_DIR}/tests/support/qt_printers.h")
    # The test main chooses the offscreen platform itself; one variable only,
    # since a list would be split by the discovery.
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
      PROPERTIES LABELS "${_folder}" ENVIRONMENT "ORVEK_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
      DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# orvek_add_tests_in_folder(LIBS <libs>)
# Every *_test.cpp of the folder becomes one GoogleTest target, every *_qtest.cpp
# one Qt Test target, so that adding a test file needs no edit here.
function(orvek_add_tests_in_folder)
  cmake_parse_arguments(ARG "" "" "LIBS;QT_LIBS" ${ARGN})
  get_filename_component(_folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  file(GLOB _gtests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  foreach(_t ${_gtests})
    get_filename_component(_n ${_t} NAME_WE)
    orvek_add_test(${_folder}_${_n} SOURCES ${_t} LIBS ${ARG_LIBS})
  endforeach()
  file(GLOB _qtests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_qtest.cpp)
  foreach(_t ${_qtests})
    get_filename_component(_n ${_t} NAME_WE)
    orvek_add_test(${_folder}_${_n} QT SOURCES ${_t} LIBS ${ARG_LIBS} ${ARG_QT_LIBS})
  endforeach()
endfunction()

# orvek_add_kit(<name> [DEPS <libs>...] [UI_DEPS <libs>...])
# A kit (src/kits/<name>) is built as a subsystem is, into orvek_<name> and
# orvek_<name>_ui; it may use platform, data and other kits, never a subsystem.
function(orvek_add_kit name)
  orvek_add_subsystem(${name} ${ARGN})
endfunction()
