# The toolkit's fonts, made at build time by fontTool (a target) from the
# console fonts into the directory given, and the target morvik_fonts that
# builds them: the desktop build's go to <build>/share/morvik (assets/), the
# browser page's beside the page (web/).
set(MORVIK_CONSOLE_FONTS /usr/share/consolefonts CACHE PATH "Where the console fonts are installed")

function(morvik_add_fonts fontDir)
  set(fontFiles)
  foreach(pair "NORMAL.FNT:Lat15-VGA14.psf.gz" "SMALL.FNT:Lat15-VGA8.psf.gz")
    string(REPLACE ":" ";" pair ${pair})
    list(GET pair 0 out)
    list(GET pair 1 in)
    add_custom_command(OUTPUT ${fontDir}/${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${fontDir}
      COMMAND fontTool ${MORVIK_CONSOLE_FONTS}/${in} ${fontDir}/${out}
      DEPENDS fontTool ${MORVIK_CONSOLE_FONTS}/${in}
      COMMENT "Generating ${out} from ${in}"
      VERBATIM)
    list(APPEND fontFiles ${fontDir}/${out})
  endforeach()
  add_custom_target(morvik_fonts ALL DEPENDS ${fontFiles})
endfunction()
