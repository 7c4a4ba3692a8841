#!/usr/bin/env bash
# The program's application manifest, as Windows reads it before the program starts: one
# resource of type 24 (RT_MANIFEST) with id 1, well-formed XML, and each setting in the
# namespace Windows looks for it in (a setting in another namespace is silently ignored):
# Windows 10 and 11 supported, per-monitor DPI awareness (version 2, and the older form as the
# fallback), no elevation, the common controls version 6, UTF-8 as the code page, long paths.
#   usage: windows_manifest.sh PROGRAM.exe
set -u
program=$1
for tool in wrestool xmllint; do
  command -v "$tool" >/dev/null || { echo "$tool missing: skipped"; exit 77; }
done
fail() { echo "FAIL: $*"; exit 1; }

echo "resources of $(basename "$program"):"
wrestool -l "$program" | sed 's/^/  /'
manifests=$(wrestool -l --type=24 "$program" | grep -c .)
[ "$manifests" = 1 ] || fail "$manifests manifests in the program, not one"
wrestool -l --type=24 --name=1 "$program" | grep -q . || fail "the manifest's id is not 1"
manifest=$(wrestool -x --raw --type=24 --name=1 "$program")
xmllint --noout - <<<"$manifest" || fail "the manifest is not well-formed XML"

asm_v1=urn:schemas-microsoft-com:asm.v1
asm_v3=urn:schemas-microsoft-com:asm.v3
compatibility=urn:schemas-microsoft-com:compatibility.v1
settings_2005=http://schemas.microsoft.com/SMI/2005/WindowsSettings
settings_2016=http://schemas.microsoft.com/SMI/2016/WindowsSettings
settings_2019=http://schemas.microsoft.com/SMI/2019/WindowsSettings
# An element by its name and namespace.
el() { echo "*[local-name()='$1' and namespace-uri()='$2']"; }
windows_settings="/$(el assembly $asm_v1)/$(el application $asm_v3)/$(el windowsSettings $asm_v3)"
common_controls="/$(el assembly $asm_v1)/$(el dependency $asm_v1)/$(el dependentAssembly $asm_v1)/$(el assemblyIdentity $asm_v1)[@name='Microsoft.Windows.Common-Controls']"
# What Windows must read there: a description, then an XPath expression and its value.
checks=(
  "manifest version 1.0"
  "string(/$(el assembly $asm_v1)/@manifestVersion)" "1.0"
  "runs as the user who starts it (asInvoker)"
  "string(/$(el assembly $asm_v1)/$(el trustInfo $asm_v3)/$(el security $asm_v3)/$(el requestedPrivileges $asm_v3)/$(el requestedExecutionLevel $asm_v3)/@level)" "asInvoker"
  "Windows 10 and 11 supported"
  "count(/$(el assembly $asm_v1)/$(el compatibility $compatibility)/$(el application $compatibility)/$(el supportedOS $compatibility)[@Id='{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}'])" "1"
  "DPI awareness per monitor, version 2"
  "normalize-space($windows_settings/$(el dpiAwareness $settings_2016))" "PerMonitorV2"
  "DPI awareness per monitor, the older form"
  "normalize-space($windows_settings/$(el dpiAware $settings_2005))" "true/pm"
  "UTF-8 as the code page"
  "normalize-space($windows_settings/$(el activeCodePage $settings_2019))" "UTF-8"
  "long paths"
  "normalize-space($windows_settings/$(el longPathAware $settings_2016))" "true"
  "common controls version 6"
  "string($common_controls/@version)" "6.0.0.0"
  "common controls from Microsoft (its key)"
  "string($common_controls/@publicKeyToken)" "6595b64144ccf1df"
)
status=0
for ((i = 0; i < ${#checks[@]}; i += 3)); do
  what=${checks[i]} expression=${checks[i + 1]} expected=${checks[i + 2]}
  actual=$(xmllint --xpath "$expression" - <<<"$manifest" 2>/dev/null)
  if [ "$actual" = "$expected" ]; then
    echo "ok: $what ($expected)"
  else
    echo "FAIL: $what: \"$actual\", not \"$expected\""
    status=1
  fi
done
[ $status = 0 ] || { echo "--- the manifest:"; echo "$manifest"; exit 1; }
echo "PASS"
