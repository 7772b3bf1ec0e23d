# make_package FILE GUID NAME...: writes a package of the game's version (128, licensee 29) with
# this GUID and one generation, whose imports are the packages named. What docs/closure.sh and
# docs/server-example.sh share; sourced by both. Needs perl.
make_package() {
  mkdir -p "$(dirname "$1")"
  perl -e '
    use strict;
    my ($file, $guid, @imports) = @ARGV;
    sub compact {  # a CompactIndex of a small index
      my $v = shift; my $out = chr(($v & 0x3F) | ($v > 0x3F ? 0x40 : 0)); $v >>= 6;
      while ($v) { my $b = $v & 0x7F; $v >>= 7; $out .= chr($b | ($v ? 0x80 : 0)); }
      return $out;
    }
    my @names = ("Core", "Package", grep { $_ ne "Core" } @imports);
    my %index; @index{@names} = (0 .. $#names);
    my $names = join "", map { chr(length($_) + 1) . $_ . "\0" . pack("V", 0) } @names;
    my $table = join "", map { compact(0) . compact(1) . pack("V", 0) . compact($index{$_}) } @imports;
    my $start = 36 + 16 + 4 + 8;  # the header, the GUID, one generation
    my $bytes = pack("V9", 0x9E2A83C1, (29 << 16) | 128, 0, scalar @names, $start, 0, 0, scalar @imports,
                     $start + length $names)
              . pack("V4", map { hex substr($guid, 8 * $_, 8) } 0 .. 3) . pack("V3", 1, 0, scalar @names)
              . $names . $table;
    open my $out, ">:raw", $file or die "$file: $!";
    print $out $bytes;
    close $out or die "$file: $!";
  ' "$@"
}
