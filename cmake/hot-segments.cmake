# Writes a linker script for LLD that keeps what a plain run reads apart from what it never
# does, by segments: a page fault maps the 64 KiB around the page it needs (more where the page
# cache holds the file in larger folios), but never past the segment, so a run that faults in
# its constants or its code no longer maps the board readers' tables, the unwinding tables or
# the exception tables beside them. The script only moves output sections (INSERT); the code
# stays one .text, ordered by the symbol list, so that debuggers and stack walkers see the
# usual layout.
#   order: the hot-path list (cmake/zorbelin-hot.order, made by bench/hot-path-order)
#   script: the linker script to write
function(ZorbelinHotSegments order script)
  file(STRINGS ${order} symbols REGEX "^[^#]")
  # The program's own constants whole (the run's tables and words, the addresses), then those
  # of the run's functions elsewhere (the USERFILE.DAT reader, the table of formats), in the
  # segment of the headers the loader reads anyway.
  set(text "SECTIONS {\n  .rodata.hot : {\n")
  foreach(library textutil calendar stop dosutil bulletin)
    string(APPEND text "    *lib${library}.a:*(.rodata .rodata.*)\n")
  endforeach()
  string(APPEND text "    *main.cc.o(.rodata .rodata.*)\n")
  foreach(symbol IN LISTS symbols)
    string(APPEND text "    *(.rodata.${symbol} .rodata.${symbol}.*)\n")
  endforeach()
  string(APPEND text "  }\n} INSERT AFTER .rela.plt;\n")
  # The short sections every run enters, at the start of the code beside the run's functions.
  string(APPEND text "SECTIONS {\n")
  string(APPEND text "  .init : { KEEP(*(SORT_NONE(.init))) }\n")
  string(APPEND text "  .fini : { KEEP(*(SORT_NONE(.fini))) }\n")
  string(APPEND text "  .plt : { *(.plt) *(.iplt) }\n")
  string(APPEND text "} INSERT BEFORE .text;\n")
  # The rest of the constants and the unwinding and exception tables after the code.
  string(APPEND text "SECTIONS {\n")
  string(APPEND text "  .rodata.cold : { *(.rodata .rodata.*) }\n")
  string(APPEND text "  .gcc_except_table : { *(.gcc_except_table .gcc_except_table.*) }\n")
  string(APPEND text "  .eh_frame_hdr : { *(.eh_frame_hdr) }\n")
  string(APPEND text "  .eh_frame : { KEEP(*(.eh_frame)) }\n")
  string(APPEND text "} INSERT AFTER .text;\n")
  file(CONFIGURE OUTPUT ${script} CONTENT "${text}" @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${order})
endfunction()
