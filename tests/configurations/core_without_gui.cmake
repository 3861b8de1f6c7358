# cmake -DSOURCE_DIR=... -DBINARY_DIR=... [-DWERROR=ON] -P core_without_gui.cmake
# A build with PINDLE_GUI=OFF configures, builds and passes its tests where pkg-config cannot see GTK,
# WebKitGTK or the other desktop libraries: nothing the core builds may ask for them. It builds under
# AddressSanitizer and UndefinedBehaviorSanitizer, so its tests are also the test command's sanitizer
# run: every unit test builds here too, and one compile serves both checks.
set(hidden "^(gtk|gdk|gail|webkit|javascriptcore|ayatana|appindicator|libnotify|x11)")

# pkg-config's own search path, less the desktop libraries.
set(pc_dir ${BINARY_DIR}/pkgconfig)
file(REMOVE_RECURSE ${pc_dir})
file(MAKE_DIRECTORY ${pc_dir})
execute_process(COMMAND pkg-config --variable pc_path pkg-config OUTPUT_VARIABLE pc_path
  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE ":" ";" pc_path "${pc_path}")
foreach(dir IN LISTS pc_path)
  file(GLOB pc_files ${dir}/*.pc)
  foreach(pc IN LISTS pc_files)
    get_filename_component(name ${pc} NAME)
    if(NOT name MATCHES "${hidden}" AND NOT EXISTS ${pc_dir}/${name})
      file(CREATE_LINK ${pc} ${pc_dir}/${name} SYMBOLIC)
    endif()
  endforeach()
endforeach()
set(ENV{PKG_CONFIG_LIBDIR} ${pc_dir})
unset(ENV{PKG_CONFIG_PATH})

cmake_host_system_information(RESULT jobs QUERY NUMBER_OF_LOGICAL_CORES)
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BINARY_DIR}/build -DPINDLE_GUI=OFF
  -DPINDLE_BENCHMARKS=OFF -DPINDLE_WERROR=${WERROR} -DCMAKE_BUILD_TYPE=Debug -DPINDLE_SANITIZE=address,undefined
  COMMAND_ERROR_IS_FATAL ANY)
# At the lowest priority, like the other long checks, beside tests that wait for programs to start; the
# instrumented tests too.
execute_process(COMMAND nice -n 19 ${CMAKE_COMMAND} --build ${BINARY_DIR}/build -j${jobs} COMMAND_ERROR_IS_FATAL ANY)
# The style and page checks do not depend on the configuration; the main build runs them. The first
# sanitizer report fails its test.
set(ENV{UBSAN_OPTIONS} print_stacktrace=1)
execute_process(COMMAND nice -n 19 ${CMAKE_CTEST_COMMAND} --test-dir ${BINARY_DIR}/build --output-on-failure -j${jobs}
  -E "^(style|web_pages|configurations)" COMMAND_ERROR_IS_FATAL ANY)
