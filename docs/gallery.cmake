# The README's gallery, drawn by gyrel-render from the options the README
# gives it: the attractor of a = 0.4, b = 1, c = 0 from 3000000 iterations
# at 320x240 in each tone, then eq-hist in each palette (grey is the eq-hist
# tone's own picture).
#
#   cmake -DGYREL_RENDER=PROGRAM -DINTO=FOLDER -P gallery.cmake
#     draws the pictures into FOLDER (the target docs-pictures: into docs/);
#   ... -DCOMPARE_WITH=FOLDER -DREADME=FILE
#     then fails unless each is, byte for byte, the file of its name in
#     FOLDER, and FILE gives the options they are drawn from.
#
# The same options give the same bytes, so the pictures the README shows
# are the ones its reader makes.

set(gallery_options -a 0.4 -b 1 -c 0 -n 3000000 --size 320x240)
set(gallery_pictures
  "tone-legacy|--tone legacy"
  "tone-linear|--tone linear"
  "tone-sqrt|--tone sqrt"
  "tone-log|--tone log"
  "tone-eq-hist|--tone eq-hist"
  "palette-magma|--tone eq-hist --palette magma"
  "palette-viridis|--tone eq-hist --palette viridis")

foreach(variable GYREL_RENDER INTO)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "gallery.cmake: -D${variable}=... is not given")
  endif()
endforeach()
file(MAKE_DIRECTORY "${INTO}")

set(differing "")
foreach(picture IN LISTS gallery_pictures)
  string(REPLACE "|" ";" picture "${picture}")
  list(GET picture 0 name)
  list(GET picture 1 own_options)
  separate_arguments(own_options UNIX_COMMAND "${own_options}")
  set(file "${INTO}/${name}.png")
  file(REMOVE "${file}")
  execute_process(COMMAND ${GYREL_RENDER} ${gallery_options} ${own_options} -o "${file}"
                  RESULT_VARIABLE status ERROR_VARIABLE error)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gyrel-render could not draw ${name}.png (${status}): ${error}")
  endif()
  if(DEFINED COMPARE_WITH)
    set(kept "${COMPARE_WITH}/${name}.png")
    if(NOT EXISTS "${kept}")
      list(APPEND differing "${name}.png (missing)")
      continue()
    endif()
    file(SHA256 "${file}" drawn_hash)
    file(SHA256 "${kept}" kept_hash)
    if(NOT drawn_hash STREQUAL kept_hash)
      list(APPEND differing "${name}.png")
    endif()
  endif()
endforeach()

if(DEFINED COMPARE_WITH)
  if(differing)
    list(JOIN differing ", " differing)
    message(FATAL_ERROR "In ${COMPARE_WITH}, ${differing}: not what this build draws (drawn into ${INTO}); "
                        "cmake --build build --target docs-pictures draws them again")
  endif()
  if(DEFINED README)
    file(READ "${README}" readme)
    list(JOIN gallery_options " " command)
    string(FIND "${readme}" "gyrel-render ${command}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${README} does not give the gallery's options as they are drawn: gyrel-render ${command}")
    endif()
    foreach(picture IN LISTS gallery_pictures)
      string(REGEX REPLACE "\\|.*" "" name "${picture}")
      string(FIND "${readme}" "(docs/${name}.png)" at)
      if(at EQUAL -1)
        message(FATAL_ERROR "${README} does not show docs/${name}.png")
      endif()
    endforeach()
  endif()
endif()
