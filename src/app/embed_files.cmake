# Writes a C++ source that places files into the program, each between the
# symbols <name>_begin and <name>_end, in a read-only section of their own that
# starts and ends on a 64 KiB boundary: the pages of the files are then never
# mapped in along with their neighbours, only when a file is read.
#   cmake -DOUTPUT=<file.cpp> -DFILES="<name>=<path>;..." -P embed_files.cmake
# Each file's digest is written into the source too, so a changed file changes
# the source (and no compiler cache hands back the old one).
set(text "// Generated at build time: files built into the program.\n")
string(APPEND text "asm(\".pushsection .tvr_builtin,\\\"a\\\",@progbits\\n.balign 65536\\n\");\n")
foreach(entry IN LISTS FILES)
  string(REPLACE "=" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 path)
  file(SHA256 "${path}" digest)
  string(APPEND text "// ${name}: sha256 ${digest}\n")
  string(APPEND text "asm(\".balign 16\\n.global ${name}_begin\\n${name}_begin:\\n.incbin \\\"${path}\\\"\\n")
  string(APPEND text ".global ${name}_end\\n${name}_end:\\n\");\n")
endforeach()
string(APPEND text "asm(\".balign 65536\\n.popsection\\n\");\n")
file(WRITE "${OUTPUT}.new" "${text}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
