# The school server's PostgreSQL cases (every test whose name holds "Postgres") share one scratch
# PostgreSQL server per ctest run: a fixture starts it (scripts/scratch-postgres.sh, in a
# temporary folder, on a Unix socket only) before the first of them and stops it after the last.
# A machine without PostgreSQL fails the fixture with the reason, and so every one of the cases:
# they never pass unrun. Run by hand, the test program starts a server of its own instead.
find_package(PostgreSQL REQUIRED)
target_link_libraries(school_server_tests PRIVATE PostgreSQL::PostgreSQL)
set(scratch_postgres "${PROJECT_SOURCE_DIR}/scripts/scratch-postgres.sh")
target_compile_definitions(school_server_tests PRIVATE PENNYROAD_SCRATCH_POSTGRES="${scratch_postgres}")

set(postgres_state "${CMAKE_CURRENT_BINARY_DIR}/school-server-postgres")
add_test(NAME school_server.postgres_start COMMAND ${scratch_postgres} start ${postgres_state})
add_test(NAME school_server.postgres_stop COMMAND ${scratch_postgres} stop ${postgres_state})
set_tests_properties(school_server.postgres_start PROPERTIES FIXTURES_SETUP school_server_postgres)
set_tests_properties(school_server.postgres_stop PROPERTIES FIXTURES_CLEANUP school_server_postgres)

# The cases are found when the program is built (gtest_discover_tests), so the fixture is given
# to them by a file ctest reads after their list: the list's variable is set by then.
set(postgres_cases "${CMAKE_CURRENT_BINARY_DIR}/school_server_postgres_cases.cmake")
file(WRITE ${postgres_cases} "
foreach(name IN LISTS school_server_tests_TESTS)
  if(name MATCHES \"Postgres\")
    set_tests_properties(\"\${name}\" PROPERTIES FIXTURES_REQUIRED school_server_postgres
      ENVIRONMENT_MODIFICATION \"SCHOOL_SERVER_TEST_POSTGRES=set:${postgres_state}\")
  endif()
endforeach()
")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${postgres_cases})
