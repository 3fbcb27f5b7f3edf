# Turns the code page's data file into a C++ table, at build time:
#   cmake -DINPUT=CodePage1252.txt -DOUTPUT=CodePage1252.inc -P CodePageTable.cmake
# The output defines, for an anonymous namespace of CodePage.cpp:
#   byteCharacters[256]  the character each byte reads as;
#   bestFit[]            every listed code point with its byte, sorted by code point.
# A malformed file stops the build rather than giving a wrong table.
file(STRINGS "${INPUT}" lines ENCODING UTF-8)

set(expectedByte 0)
set(characters "")
set(pairs "")
foreach(line IN LISTS lines)
    if(line STREQUAL "" OR line MATCHES "^#")
        continue()
    endif()
    if(NOT line MATCHES "^([0-9A-F][0-9A-F])\t([0-9A-F][0-9A-F][0-9A-F][0-9A-F]( [0-9A-F][0-9A-F][0-9A-F][0-9A-F])*)$")
        message(FATAL_ERROR "${INPUT}: malformed line: ${line}")
    endif()
    set(byte "${CMAKE_MATCH_1}")
    string(REPLACE " " ";" codePoints "${CMAKE_MATCH_2}")
    math(EXPR value "0x${byte}")
    if(NOT value EQUAL expectedByte)
        message(FATAL_ERROR "${INPUT}: byte ${byte} out of order")
    endif()
    math(EXPR expectedByte "${expectedByte} + 1")
    list(GET codePoints 0 own)
    string(APPEND characters "0x${own}, ")
    foreach(codePoint IN LISTS codePoints)
        list(APPEND pairs "${codePoint}:${byte}")
    endforeach()
endforeach()
if(NOT expectedByte EQUAL 256)
    message(FATAL_ERROR "${INPUT}: ${expectedByte} bytes listed instead of 256")
endif()

# Four upper-case hex digits sort as numbers.
list(SORT pairs)
set(table "")
set(previous "")
foreach(pair IN LISTS pairs)
    string(SUBSTRING "${pair}" 0 4 codePoint)
    string(SUBSTRING "${pair}" 5 2 byte)
    if(codePoint STREQUAL previous)
        message(FATAL_ERROR "${INPUT}: U+${codePoint} listed twice")
    endif()
    set(previous "${codePoint}")
    string(APPEND table "    {0x${codePoint}, 0x${byte}},\n")
endforeach()
list(LENGTH pairs count)

file(WRITE "${OUTPUT}.tmp"
"// Generated from CodePage1252.txt by CodePageTable.cmake: edit the data file.\n"
"constexpr char16_t byteCharacters[256] = {${characters}};\n"
"constexpr Mapping bestFit[${count}] = {\n${table}};\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
