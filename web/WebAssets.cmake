# Run with cmake -P: copies the game's assets IN to OUT for the page, every WAV sound as Ogg Vorbis
# (quality 4: about a tenth of the WAV's size), every PNG recompressed without loss by optipng (about 30%
# smaller, the same pixels) and without the server's media. Redone whole when the assets change; writes
# OUT/.done last.
file(REMOVE_RECURSE ${OUT})
file(GLOB_RECURSE files RELATIVE ${IN} ${IN}/*)
foreach(file ${files})
  if(file MATCHES "^server/")
    continue()
  endif()
  get_filename_component(folder ${OUT}/${file} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  if(file MATCHES "\\.wav$")
    string(REGEX REPLACE "\\.wav$" ".ogg" ogg ${file})
    execute_process(COMMAND ${FFMPEG} -v error -y -i ${IN}/${file} -c:a libvorbis -q:a 4 ${OUT}/${ogg}
      COMMAND_ERROR_IS_FATAL ANY)
  else()
    file(COPY_FILE ${IN}/${file} ${OUT}/${file})
  endif()
endforeach()
execute_process(COMMAND sh -c "find . -name '*.png' -print0 | xargs -0 -r -P ${JOBS} -n 8 ${OPTIPNG} -quiet -o2 -strip all"
  WORKING_DIRECTORY ${OUT} COMMAND_ERROR_IS_FATAL ANY)
file(TOUCH ${OUT}/.done)
