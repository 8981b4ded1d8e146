#pragma once
// Embeds a program's Info.plist the way a bare macOS tool carries it: as the section
// "__info_plist" of the program itself, where Bundle::main() finds it. Use once, in a file of
// the program (not of a library it links, where the linker could leave the file out):
//
//   QV_EMBEDDED_INFO_PLIST(R"(<?xml version="1.0" encoding="UTF-8"?> ... )");

#define QV_EMBEDDED_INFO_PLIST(xml) \
  [[gnu::section("__info_plist"), gnu::used]] static const char qvEmbeddedInfoPlist[] = xml
