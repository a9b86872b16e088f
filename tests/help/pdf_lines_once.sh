#!/usr/bin/env bash
# Guards the text layer of a help PDF: no line is there twice at a page break, where a screen
# reader or a search would read it twice. Reads the text with poppler's pdftotext.
#   pdf_lines_once.sh <file.pdf>
set -euo pipefail
pdf="$1"
command -v pdftotext >/dev/null || { echo "pdftotext (poppler-utils) is missing"; exit 1; }
text="$(pdftotext -raw -enc UTF-8 "$pdf" -)"
pages="$(printf '%s' "$text" | tr -cd '\f' | wc -c)"
[ "$pages" -ge 2 ] || { echo "$pdf: expected several pages, found $pages page breaks"; exit 1; }
twice="$(printf '%s' "$text" | awk 'BEGIN { RS = "\f" }
    {
        n = split($0, line, "\n")
        for (i = 1; i <= n; i++) if (line[i] != "") { first = line[i]; break }
        if (previous != "" && previous == first) print "page " NR ": " first
        for (i = n; i > 0; i--) if (line[i] != "") { previous = line[i]; break }
    }')"
if [ -n "$twice" ]; then
    echo "$pdf holds a line twice at a page break:"
    echo "$twice"
    exit 1
fi
echo "$pdf: $pages page breaks, no line twice"
