# The embedded pages. When web/ holds the page sources, Vite builds them into dist/ and every file of
# dist/ goes into the generated table; without web/, or in a build without the program, the small
# fixture pages of the tests stand in.
find_package(PkgConfig REQUIRED)
pkg_check_modules(BROTLIDEC REQUIRED IMPORTED_TARGET libbrotlidec)

add_library(pindle_assets STATIC ${CMAKE_CURRENT_LIST_DIR}/embedded_assets.cpp)
target_include_directories(pindle_assets PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(pindle_assets PUBLIC PkgConfig::BROTLIDEC)

set(PINDLE_WEB_DIR ${PROJECT_SOURCE_DIR}/web)
set(pages_table ${PROJECT_BINARY_DIR}/generated/embedded_pages.cpp)
# Make, unlike Ninja, does not create the folders of custom command outputs.
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/generated)

if(PINDLE_GUI AND EXISTS ${PINDLE_WEB_DIR}/package.json)
  find_program(NPM_PROGRAM npm REQUIRED)
  # Every web source but the installed packages and build output; new files show up through the glob.
  file(GLOB web_entries CONFIGURE_DEPENDS LIST_DIRECTORIES true ${PINDLE_WEB_DIR}/*)
  set(web_sources)
  foreach(entry IN LISTS web_entries)
    get_filename_component(name ${entry} NAME)
    if(name MATCHES "^(node_modules|dist|coverage|\\..*)$" OR name MATCHES "\\.tsbuildinfo$")
      continue()
    endif()
    if(IS_DIRECTORY ${entry})
      file(GLOB_RECURSE files CONFIGURE_DEPENDS ${entry}/*)
      list(APPEND web_sources ${files})
    else()
      list(APPEND web_sources ${entry})
    endif()
  endforeach()

  # The typed command map the pages are checked against, printed from the command table into web/ before
  # the pages are built (`cmake --build build --target command_map_ts` prints it alone). The printer runs
  # on every build and rewrites the file only when its text changes, so the pages are built again only
  # then.
  set(command_map ${PINDLE_WEB_DIR}/src/shared/commandMap.generated.ts)
  list(REMOVE_ITEM web_sources ${command_map})
  add_custom_target(command_map_ts
    COMMAND command_map ${command_map}
    BYPRODUCTS ${command_map}
    COMMENT "Printing the pages' command map"
    VERBATIM)

  set(web_stamp ${PROJECT_BINARY_DIR}/generated/web-build.stamp)
  add_custom_command(
    OUTPUT ${web_stamp}
    COMMAND ${NPM_PROGRAM} run build
    COMMAND ${CMAKE_COMMAND} -E touch ${web_stamp}
    WORKING_DIRECTORY ${PINDLE_WEB_DIR}
    DEPENDS ${web_sources} ${command_map}
    COMMENT "Building the pages (npm run build in web/)"
    VERBATIM)
  set(PINDLE_PAGES_DIR ${PROJECT_SOURCE_DIR}/dist)
  pindle_embed_pages(${pages_table} ${PINDLE_PAGES_DIR} DEPENDS ${web_stamp})
else()
  message(STATUS "Embedding the fixture pages of tests/host/pages")
  set(PINDLE_PAGES_DIR ${PROJECT_SOURCE_DIR}/tests/host/pages)
  pindle_embed_pages(${pages_table} ${PINDLE_PAGES_DIR})
endif()

# The pages of this build: link this where pindle::embedded_pages() is called.
add_library(pindle_pages STATIC ${pages_table})
target_link_libraries(pindle_pages PUBLIC pindle_assets)
if(TARGET command_map_ts)
  add_dependencies(pindle_pages command_map_ts)
endif()
