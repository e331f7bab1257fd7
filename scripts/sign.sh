#!/usr/bin/env bash
# Signs Windows program files in place (Authenticode, SHA-256) when a
# certificate is given; scripts/release.sh calls it before archiving.
#
#   scripts/sign.sh <file>...
#
#   ORV_SIGN_PFX            the certificate and its key, a PKCS#12 (.pfx) file
#   ORV_SIGN_PASSWORD       that file's password
#   ORV_SIGN_TIMESTAMP_URL  optional: an RFC 3161 time-stamp server
#
# With neither of the first two set it signs nothing and says so; with only
# one of them it fails. The password is never printed and never put on a
# command line: osslsigncode reads it from a file only this user can read,
# in a folder removed at the end. A file is replaced only once signed.
set -euo pipefail

die() {
  echo "sign: $*" >&2
  exit 1
}

[ $# -gt 0 ] || { echo "usage: $0 <file>..." >&2; exit 2; }

if [ -z "${ORV_SIGN_PFX:-}" ] && [ -z "${ORV_SIGN_PASSWORD+set}" ]; then
  echo "sign: not signing (ORV_SIGN_PFX and ORV_SIGN_PASSWORD are not set)"
  exit 0
fi
[ -n "${ORV_SIGN_PFX:-}" ] || die "ORV_SIGN_PASSWORD is set but ORV_SIGN_PFX is not"
[ -n "${ORV_SIGN_PASSWORD+set}" ] || die "ORV_SIGN_PFX is set but ORV_SIGN_PASSWORD is not"
[ -r "$ORV_SIGN_PFX" ] || die "cannot read the certificate file $ORV_SIGN_PFX"
command -v osslsigncode >/dev/null || die "osslsigncode not found (run scripts/install-deps.sh release)"
for file in "$@"; do
  [ -f "$file" ] || die "no file $file"
done

secret=$ORV_SIGN_PASSWORD
# Nothing started from here on inherits the password.
unset ORV_SIGN_PASSWORD

umask 077
work=$(mktemp -d "${TMPDIR:-/tmp}/orv-sign.XXXXXX")
signed=
trap 'rm -rf "$work"; [ -z "$signed" ] || rm -f "$signed"' EXIT
trap 'exit 130' INT TERM HUP
# printf is a shell builtin: the password reaches the file without a command line.
printf '%s' "$secret" >"$work/password"

timestamp=()
if [ -n "${ORV_SIGN_TIMESTAMP_URL:-}" ]; then
  timestamp=(-ts "$ORV_SIGN_TIMESTAMP_URL")
  echo "sign: time stamps from $ORV_SIGN_TIMESTAMP_URL"
else
  echo "sign: no time stamp (ORV_SIGN_TIMESTAMP_URL is not set): the signatures are valid only while the certificate is"
fi

# osslsigncode's messages, never with the password in them.
show_log() {
  local text
  text=$(cat "$work/log")
  [ -z "$secret" ] || text=${text//"$secret"/"(password)"}
  printf '%s\n' "$text" >&2
}

for file in "$@"; do
  # Written beside the file, then renamed over it: never a half-signed file.
  signed=$file.signing
  if ! osslsigncode sign -pkcs12 "$ORV_SIGN_PFX" -readpass "$work/password" -h sha256 \
    "${timestamp[@]}" -in "$file" -out "$signed" >"$work/log" 2>&1; then
    rm -f "$signed"
    show_log
    die "could not sign $file"
  fi
  chmod --reference="$file" "$signed"
  mv -f "$signed" "$file"
  echo "sign: signed $file"
done
