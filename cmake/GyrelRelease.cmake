# The release, its version and its date, has one source: the latest entry
# of packaging/changelog, whose first line names the version and whose
# trailer line carries the date. The project's version, the programs'
# --version, the manual pages and the AppStream metadata are all made from
# it. Read with CMake alone, so that a build without the package needs
# none of Debian's tools.
#
# Sets GYREL_RELEASE_VERSION (1.0.0), GYREL_RELEASE_DATE (2026-12-22) and
# GYREL_RELEASE_MONTH (December 2026, as manual pages date themselves).
set(gyrel_changelog ${CMAKE_CURRENT_LIST_DIR}/../packaging/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${gyrel_changelog})
file(STRINGS ${gyrel_changelog} gyrel_changelog_first LIMIT_COUNT 1)
file(STRINGS ${gyrel_changelog} gyrel_changelog_trailer REGEX "^ -- " LIMIT_COUNT 1)
if(NOT gyrel_changelog_first MATCHES "^gyrel \\(([0-9]+\\.[0-9]+\\.[0-9]+)\\) ")
  message(FATAL_ERROR "packaging/changelog must begin with 'gyrel (MAJOR.MINOR.PATCH) ...', not '${gyrel_changelog_first}'")
endif()
set(GYREL_RELEASE_VERSION ${CMAKE_MATCH_1})
if(NOT gyrel_changelog_trailer MATCHES "  [A-Z][a-z][a-z], ([0-9]?[0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) [0-9:]+ [-+][0-9][0-9][0-9][0-9]$")
  message(FATAL_ERROR "packaging/changelog: the latest entry's trailer line has no date of the form 'Tue, 22 Dec 2026 00:00:00 +0000': '${gyrel_changelog_trailer}'")
endif()
set(gyrel_day ${CMAKE_MATCH_1})
set(gyrel_month ${CMAKE_MATCH_2})
set(gyrel_year ${CMAKE_MATCH_3})
set(gyrel_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
set(gyrel_month_names January February March April May June July August September October November December)
list(FIND gyrel_months ${gyrel_month} gyrel_month_index)
if(gyrel_month_index LESS 0)
  message(FATAL_ERROR "packaging/changelog: '${gyrel_month}' is no month")
endif()
math(EXPR gyrel_month_number "${gyrel_month_index} + 1")
if(gyrel_month_number LESS 10)
  set(gyrel_month_number 0${gyrel_month_number})
endif()
string(LENGTH ${gyrel_day} gyrel_day_digits)
if(gyrel_day_digits EQUAL 1)
  set(gyrel_day 0${gyrel_day})
endif()
set(GYREL_RELEASE_DATE ${gyrel_year}-${gyrel_month_number}-${gyrel_day})
list(GET gyrel_month_names ${gyrel_month_index} gyrel_month_name)
set(GYREL_RELEASE_MONTH "${gyrel_month_name} ${gyrel_year}")
