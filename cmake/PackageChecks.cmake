# Checks of a package description that need tables of their own: how wide
# the heading is drawn. Included by Package.cmake; the texts are Windows-1252
# bytes.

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
