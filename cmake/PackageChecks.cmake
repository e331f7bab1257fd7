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

# A model name as the collations of a site's column that ignore case or
# accents compare it, as two keys: two names that one of them takes for one
# have a key equal (tests/package checks it against the server's own).
#
# `unicode`, for the Unicode collations (UNICODE_CI, UNICODE_CI_AI, and those
# made from WIN1252_UNICODE): capitals without accents, the ligatures spelt
# out (Æ AE, Œ OE, ß SS, ™ TM, … ...), the small a and o and the figures as
# letters and digits, the no-break space as a space, the soft hyphen dropped.
# `ptbr`, for WIN_PTBR (and PT_BR, which compares alike): capitals without
# accents, but Æ as A, ß as S, Þ as T, ° as O, ¼ and ½ as 1, ¾ as 3, and Š Œ
# Ž Ÿ ™ as they are. Both without spaces at the end (SQL pads the shorter
# text). They may merge a few names no collation does (a trailing no-break
# space), which costs a rename; a pair they missed would cost a site the
# first model's new row.
function(_orv_fold_name bytes out_unicode out_ptbr)
  _orv_upper("${bytes}" upper)
  set(unicode "")
  foreach(b IN LISTS upper)
    if(b GREATER_EQUAL 192 AND b LESS_EQUAL 197)    # À-Å
      list(APPEND unicode 65)
    elseif(b EQUAL 198)                             # Æ
      list(APPEND unicode 65 69)
    elseif(b EQUAL 199)                             # Ç
      list(APPEND unicode 67)
    elseif(b GREATER_EQUAL 200 AND b LESS_EQUAL 203) # È-Ë
      list(APPEND unicode 69)
    elseif(b GREATER_EQUAL 204 AND b LESS_EQUAL 207) # Ì-Ï
      list(APPEND unicode 73)
    elseif(b EQUAL 208)                             # Ð
      list(APPEND unicode 68)
    elseif(b EQUAL 209)                             # Ñ
      list(APPEND unicode 78)
    elseif((b GREATER_EQUAL 210 AND b LESS_EQUAL 214) OR b EQUAL 216) # Ò-Ö, Ø
      list(APPEND unicode 79)
    elseif(b GREATER_EQUAL 217 AND b LESS_EQUAL 220) # Ù-Ü
      list(APPEND unicode 85)
    elseif(b EQUAL 221 OR b EQUAL 159)              # Ý, Ÿ
      list(APPEND unicode 89)
    elseif(b EQUAL 223)                             # ß
      list(APPEND unicode 83 83)
    elseif(b EQUAL 138)                             # Š
      list(APPEND unicode 83)
    elseif(b EQUAL 140)                             # Œ
      list(APPEND unicode 79 69)
    elseif(b EQUAL 142)                             # Ž
      list(APPEND unicode 90)
    elseif(b EQUAL 153)                             # ™
      list(APPEND unicode 84 77)
    elseif(b EQUAL 133)                             # …
      list(APPEND unicode 46 46 46)
    elseif(b EQUAL 170)                             # ª
      list(APPEND unicode 65)
    elseif(b EQUAL 186)                             # º
      list(APPEND unicode 79)
    elseif(b EQUAL 185)                             # ¹
      list(APPEND unicode 49)
    elseif(b EQUAL 178 OR b EQUAL 179)              # ² ³
      math(EXPR digit "${b} - 128")
      list(APPEND unicode ${digit})
    elseif(b EQUAL 160)                             # no-break space
      list(APPEND unicode 32)
    elseif(b EQUAL 173)                             # soft hyphen: dropped
    else()
      list(APPEND unicode ${b})
    endif()
  endforeach()

  set(ptbr "")
  foreach(b IN LISTS bytes)
    if(b GREATER_EQUAL 97 AND b LESS_EQUAL 122)
      math(EXPR b "${b} - 32")
    elseif(b GREATER_EQUAL 224 AND b LESS_EQUAL 254 AND NOT b EQUAL 247)
      math(EXPR b "${b} - 32")
    endif()
    if((b GREATER_EQUAL 192 AND b LESS_EQUAL 198) OR b EQUAL 170) # À-Æ, ª
      set(b 65)
    elseif(b EQUAL 199)                             # Ç
      set(b 67)
    elseif(b EQUAL 208)                             # Ð
      set(b 68)
    elseif(b GREATER_EQUAL 200 AND b LESS_EQUAL 203) # È-Ë
      set(b 69)
    elseif(b GREATER_EQUAL 204 AND b LESS_EQUAL 207) # Ì-Ï
      set(b 73)
    elseif(b EQUAL 209)                             # Ñ
      set(b 78)
    elseif((b GREATER_EQUAL 210 AND b LESS_EQUAL 214) OR b EQUAL 216 OR b EQUAL 176 OR b EQUAL 186) # Ò-Ö Ø ° º
      set(b 79)
    elseif(b GREATER_EQUAL 217 AND b LESS_EQUAL 220) # Ù-Ü
      set(b 85)
    elseif(b EQUAL 221 OR b EQUAL 255)              # Ý, ÿ (not Ÿ)
      set(b 89)
    elseif(b EQUAL 223)                             # ß
      set(b 83)
    elseif(b EQUAL 222)                             # Þ
      set(b 84)
    elseif(b EQUAL 185 OR b EQUAL 188 OR b EQUAL 189) # ¹ ¼ ½
      set(b 49)
    elseif(b EQUAL 178)                             # ²
      set(b 50)
    elseif(b EQUAL 179 OR b EQUAL 190)              # ³ ¾
      set(b 51)
    endif()
    list(APPEND ptbr ${b})
  endforeach()

  foreach(key unicode ptbr)
    list(LENGTH ${key} n)
    while(n GREATER 0)
      list(GET ${key} -1 last)
      if(NOT last EQUAL 32)
        break()
      endif()
      list(REMOVE_AT ${key} -1)
      math(EXPR n "${n} - 1")
    endwhile()
  endforeach()
  set(${out_unicode} "${unicode}" PARENT_SCOPE)
  set(${out_ptbr} "${ptbr}" PARENT_SCOPE)
endfunction()
