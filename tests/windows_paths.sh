#!/usr/bin/env bash
# The Windows packages carry no folder of the machine they were built on: the program, every
# file the installer holds (7z unpacks NSIS installers) and every file of the zip are searched
# for each folder named, as plain bytes (UTF-8) and as UTF-16LE (Windows' own strings, Qt's
# QString literals), with forward slashes and with backslashes (as Wine's Z: drive shows the
# build machine). Such a path tells strangers about the builder's machine, and it makes the
# packages' bytes depend on where they were built. Fails naming each folder found, in which
# file, where, and the text round it.
# Before it looks, it plants each folder in a file of its own and makes sure the search finds
# it, in each form, so that a search that cannot find anything does not pass.
#   usage: windows_paths.sh PROGRAM.exe SETUP.exe PORTABLE.zip -- NAME=FOLDER...
#   e.g.   windows_paths.sh build-win/zorvanka.exe package/*-setup.exe package/*.zip -- \
#            "the sources=$PWD" "the home folder=$HOME"
set -u
[ $# -ge 5 ] && [ "$4" = -- ] || { echo "usage: windows_paths.sh PROGRAM.exe SETUP.exe PORTABLE.zip -- NAME=FOLDER..." >&2; exit 2; }
program=$1 setup=$2 zip=$3
shift 4
for tool in 7z unzip perl; do
  command -v "$tool" >/dev/null || { echo "$tool missing: skipped"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Searches the files after "--" for the folders NAME=FOLDER before it; prints a line for each
# find: "FILE: NAME FOLDER as FORM at OFFSET: TEXT ROUND IT", and ends with status 1 if it
# found any. Each file is read whole, once; the forms of each folder are searched in turn.
search() {
  perl -e '
    use strict;
    use warnings;
    my (@needles, @files);
    my $list = \@needles;
    for (@ARGV) { if ($_ eq "--") { $list = \@files; next } push @$list, $_ }
    my @forms;
    for (@needles) {
      my ($name, $folder) = split /=/, $_, 2;
      (my $back = $folder) =~ s{/}{\\}g;
      for my $path ($folder, $back eq $folder ? () : $back) {
        my $kind = $path eq $folder ? "" : " with backslashes";
        push @forms, [$name, $folder, "bytes$kind", $path];
        my $wide = $path; utf8::decode($wide);
        push @forms, [$name, $folder, "UTF-16LE$kind", join "", map { pack "v", ord } split //, $wide];
      }
    }
    my $found = 0;
    for my $file (@files) {
      open my $in, "<:raw", $file or die "$file: $!\n";
      local $/;
      my $data = <$in>;
      for my $form (@forms) {
        my ($name, $folder, $how, $needle) = @$form;
        my $at = index $data, $needle;
        next if $at < 0;
        my $count = 0;
        for (my $i = $at; $i >= 0; $i = index $data, $needle, $i + 1) { $count++ }
        my $from = $at > 40 ? $at - 40 : 0;
        my $text = substr $data, $from, length($needle) + 80;
        $text =~ s/\0//g if $how =~ /UTF-16/;
        $text =~ s/[^\x20-\x7e]/./g;
        printf "%s: %s %s as %s at 0x%x (%d in all): %s\n", $file, $name, $folder, $how, $at, $count, $text;
        $found = 1;
      }
    }
    exit $found;
  ' -- "$@"
}

# The search first, on a file that holds every folder in every form, each once.
planted="$work/planted.bin"
expected=0
for needle in "$@"; do
  folder=${needle#*=}
  for path in "$folder" "${folder//\//\\}"; do
    printf 'x%sx' "$path" >>"$planted"
    printf 'x%sx' "$path" | iconv -f UTF-8 -t UTF-16LE >>"$planted"
    expected=$((expected + 2))
  done
done
found=$(search "$@" -- "$planted" | wc -l)
[ "$found" -ge "$expected" ] || {
  echo "FAIL: the search found $found of the $expected folders planted in a file of its own"
  exit 1
}

mkdir -p "$work/setup" "$work/zip"
7z x -y -o"$work/setup" "$setup" >"$work/7z.log" 2>&1 || { cat "$work/7z.log"; echo "FAIL: 7z cannot unpack $setup"; exit 1; }
unzip -q "$zip" -d "$work/zip" || { echo "FAIL: unzip cannot unpack $zip"; exit 1; }
files=("$program" "$setup" "$zip")
while IFS= read -r -d '' file; do files+=("$file"); done < <(find "$work/setup" "$work/zip" -type f -print0 | sort -z)
echo "searching $((${#files[@]})) files (the program, the installer and the zip, and what they hold) for:"
for needle in "$@"; do echo "  ${needle%%=*}: ${needle#*=}"; done
if ! search "$@" -- "${files[@]}" >"$work/found"; then
  sed "s|$work/setup/|(in the installer) |; s|$work/zip/|(in the zip) |" "$work/found"
  echo "FAIL: the packages carry folders of the machine they were built on"
  exit 1
fi
echo "none found in:"
for file in "${files[@]}"; do
  echo "  $file" | sed "s|$work/setup/|(in the installer) |; s|$work/zip/|(in the zip) |"
done
echo "PASS"
