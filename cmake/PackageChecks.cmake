# Checks of a package description that need tables of their own: how wide
# the heading is drawn, and which model names a site's column may take for
# one. Included by Package.cmake; the texts are Windows-1252 bytes.

# Arial Bold's advance widths, in units of 2048 to the em, for the bytes
# 0x20-0xFF of Windows-1252 (0 where the code page has no character).
set(_orv_arial_bold_advances
   569  682  971 1139 1139 1821 1479  487  682  682  797 1196  569  682  569  569  # 0x20
  1139 1139 1139 1139 1139 1139 1139 1139 1139 1139  682  682 1196 1196 1196 1251  # 0x30
  1997 1479 1479 1479 1479 1366 1251 1593 1479  569 1139 1479 1251 1706 1479 1593  # 0x40
  1366 1593 1479 1366 1251 1479 1366 1933 1366 1366 1251  682  569  682 1196 1139  # 0x50
   682 1139 1251 1139 1251 1139  682 1251 1251  569  569 1139  569 1821 1251 1251  # 0x60
  1251 1251  797 1139  682 1251 1139 1593 1139 1139 1024  797  573  797 1196 1536  # 0x70
  1139    0  569 1139 1024 2048 1139 1139  682 2048 1366  682 2048    0 1251    0  # 0x80
     0  569  569 1024 1024  717 1139 2048  682 2048 1139  682 1933    0 1024 1366  # 0x90
   569  682 1139 1139 1139 1139  573 1139  682 1509  758 1139 1196  682 1509 1131  # 0xA0
   819 1124  682  682  682 1180 1139  682  682  682  748 1139 1708 1708 1708 1251  # 0xB0
  1479 1479 1479 1479 1479 1479 2048 1479 1366 1366 1366 1366  569  569  569  569  # 0xC0
  1479 1479 1593 1593 1593 1593 1593 1196 1593 1479 1479 1479 1479 1366 1366 1251  # 0xD0
  1139 1139 1139 1139 1139 1139 1821 1139 1139 1139 1139 1139  569  569  569  569  # 0xE0
  1251 1251 1251 1251 1251 1251 1251 1124 1251 1251 1251 1251 1251 1139 1251 1139) # 0xF0

# The width in pixels of a line of text in bold Arial of `pixels` to the em.
# Each advance is rounded up to whole pixels, where GDI places characters:
# the sum errs wide rather than narrow.
function(_orv_arial_bold_width bytes pixels out)
  set(width 0)
  foreach(b IN LISTS bytes)
    math(EXPR at "${b} - 32")
    list(GET _orv_arial_bold_advances ${at} advance)
    math(EXPR width "${width} + (${advance} * ${pixels} + 2047) / 2048")
  endforeach()
  set(${out} ${width} PARENT_SCOPE)
endfunction()

# A model name as a case- and accent-insensitive collation may compare it:
# capitals without accents (Ç to C, Š to S), the ligatures spelt out (Æ to AE,
# ß to SS), the small a, o and figures as letters and digits, the no-break
# space as a space, the soft hyphen dropped, no spaces at the end (SQL pads the
# shorter text with spaces). It may merge names that some collation keeps
# apart, never the other way round: a refused name costs a rename, two names
# taken for one cost a site the first model's new row.
function(_orv_fold_name bytes out)
  _orv_upper("${bytes}" upper)
  set(folded "")
  foreach(b IN LISTS upper)
    if(b GREATER_EQUAL 192 AND b LESS_EQUAL 197)    # À-Å
      list(APPEND folded 65)
    elseif(b EQUAL 198)                             # Æ
      list(APPEND folded 65 69)
    elseif(b EQUAL 199)                             # Ç
      list(APPEND folded 67)
    elseif(b GREATER_EQUAL 200 AND b LESS_EQUAL 203) # È-Ë
      list(APPEND folded 69)
    elseif(b GREATER_EQUAL 204 AND b LESS_EQUAL 207) # Ì-Ï
      list(APPEND folded 73)
    elseif(b EQUAL 208)                             # Ð
      list(APPEND folded 68)
    elseif(b EQUAL 209)                             # Ñ
      list(APPEND folded 78)
    elseif((b GREATER_EQUAL 210 AND b LESS_EQUAL 214) OR b EQUAL 216) # Ò-Ö, Ø
      list(APPEND folded 79)
    elseif(b GREATER_EQUAL 217 AND b LESS_EQUAL 220) # Ù-Ü
      list(APPEND folded 85)
    elseif(b EQUAL 221 OR b EQUAL 159)              # Ý, Ÿ
      list(APPEND folded 89)
    elseif(b EQUAL 223)                             # ß
      list(APPEND folded 83 83)
    elseif(b EQUAL 138)                             # Š
      list(APPEND folded 83)
    elseif(b EQUAL 140)                             # Œ
      list(APPEND folded 79 69)
    elseif(b EQUAL 142)                             # Ž
      list(APPEND folded 90)
    elseif(b EQUAL 131)                             # ƒ
      list(APPEND folded 70)
    elseif(b EQUAL 170)                             # ª
      list(APPEND folded 65)
    elseif(b EQUAL 186)                             # º
      list(APPEND folded 79)
    elseif(b EQUAL 185)                             # ¹
      list(APPEND folded 49)
    elseif(b EQUAL 178 OR b EQUAL 179)              # ² ³
      math(EXPR digit "${b} - 128")
      list(APPEND folded ${digit})
    elseif(b EQUAL 160)                             # no-break space
      list(APPEND folded 32)
    elseif(b EQUAL 173)                             # soft hyphen: dropped
    else()
      list(APPEND folded ${b})
    endif()
  endforeach()
  list(LENGTH folded n)
  while(n GREATER 0)
    list(GET folded -1 last)
    if(NOT last EQUAL 32)
      break()
    endif()
    list(REMOVE_AT folded -1)
    math(EXPR n "${n} - 1")
  endwhile()
  set(${out} "${folded}" PARENT_SCOPE)
endfunction()
