#!/bin/sh
# Writes the reader's mail corpus: applications written by the program's
# writer, mailed by real clients (mutt and s-nail) the ways applicants mail
# them, kept as fixtures for the reader's mail test:
#   tools/make_mail_corpus.sh WRITE_CORPUS_APPS OUT_DIR
# gives OUT_DIR/expected.json (what each application holds), OUT_DIR/inbox.mbox
# (the clients' own copies of what they sent, written as their "record") and
# OUT_DIR/Maildir (what a local delivery put there). No network: each client's
# mail transfer agent is a small script that delivers into the Maildir.
# Needs mutt, s-nail and iconv. Run it again only to renew the fixtures.
set -eu

writer=$1
out=$(realpath -m "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
rm -rf "$out/Maildir" "$out/inbox.mbox"
mkdir -p "$out/Maildir/cur" "$out/Maildir/new" "$out/Maildir/tmp"
touch "$out/Maildir/cur/.keep" "$out/Maildir/tmp/.keep" # git keeps no empty folder

"$writer" "$work"
mv "$work/expected.json" "$out/expected.json"

# The transfer agent: numbered deliveries, so that the Maildir's name order
# is the order of sending. Clients clear the environment: the paths are
# written into the script.
cat > "$work/deliver.sh" <<DELIVER
#!/bin/sh
n=\$(ls "$out/Maildir/new" | wc -l)
name=\$(printf '%04d.corpus.example' \$((n + 1)))
cat > "$out/Maildir/tmp/\$name" && mv "$out/Maildir/tmp/\$name" "$out/Maildir/new/\$name"
DELIVER
chmod +x "$work/deliver.sh"

export HOME="$work" TZ=UTC LC_ALL=C.UTF-8
to=apply@velmoran.example

mutt_send() { # FROM SUBJECT EXTRA_SETTINGS [mutt arguments...]
    from=$1 subject=$2 extra=$3
    shift 3
    mutt -n -F /dev/null \
        -e "set sendmail=\"$work/deliver.sh\" record=\"$out/inbox.mbox\" copy=yes" \
        -e "set from=\"$from\" use_from=yes hostname=corpus.example send_charset=\"us-ascii:iso-8859-1:utf-8\"" \
        -e "$extra" -s "$subject" "$@"
}

snail_send() { # FROM SUBJECT [s-nail arguments...]
    from=$1 subject=$2
    shift 2
    s-nail -n -# -S mta="$work/deliver.sh" -S record="$out/inbox.mbox" -S from="$from" \
        -S hostname=corpus.example -S ttycharset=iso-8859-1 -S sendcharsets=iso-8859-1 \
        -s "$subject" "$@"
}

mkdir "$work/a" "$work/b" "$work/c"

# 1. mutt, UTF-8 locale: velmoran.app attached as written, sent 8bit and
#    labelled utf-8 although its bytes are Windows-1252.
cp "$work/anna.app" "$work/a/velmoran.app"
echo "Hi, my application is attached." |
    mutt_send "Anna <anna@example.org>" "Application" "set charset=utf-8" \
        -a "$work/a/velmoran.app" -- "$to"

# 2. mutt, Latin-1: two applications in one mail, quoted-printable;
#    the second under a name holding ESC, BEL and a C1 control (sent
#    RFC 2231-encoded), under a subject holding ESC and BEL.
cp "$work/bjorn.app" "$work/b/velmoran.app"
evil=$(printf 'evil\033]0;pwned\007\033[31m\302\233x.app')
cp "$work/hostile.app" "$work/c/$evil"
echo "Two of us." |
    mutt_send "Bjorn <bjorn@example.dk>" "$(printf 'Two \033[31mred\007 applications')" \
        "set charset=iso-8859-1 allow_8bit=no" \
        -a "$work/b/velmoran.app" "$work/c/$evil" -- "$to"

# 3. mutt, UTF-8 locale: the file as the body (its Windows-1252 bytes).
mutt_send "Dave <dave@example.com>" "my application" "set charset=utf-8" -- "$to" \
    < "$work/dave-first.app"

# 4. A web mail's paste through mutt: re-encoded as UTF-8, LF line ends,
#    trailing spaces cut, lines wrapped at 72 after a space and sent as
#    format=flowed (mutt stuffs a space before lines that begin with one).
# A line is broken only after a space, which stays at the end of the line.
iconv -f WINDOWS-1252 -t UTF-8 "$work/chloe.app" | tr -d '\r' | sed 's/ *$//' |
    awk '{
        while (length($0) > 72) {
            cut = 0
            for (i = 72; i > 1; i--) if (substr($0, i, 1) == " ") { cut = i; break }
            if (cut == 0) break
            print substr($0, 1, cut)
            $0 = substr($0, cut + 1)
        }
        print
    }' > "$work/chloe-paste.txt"
mutt_send "=?utf-8?q?Chlo=C3=A9?= <chloe@example.fr>" "Candidature" \
    "set charset=utf-8 text_flowed=yes" -- "$to" < "$work/chloe-paste.txt"

# 5. s-nail, Latin-1: attached under its own name, in base64.
cp "$work/eve.app" "$work/Smith, John.app"
echo "Hallo, anbei meine Bewerbung." |
    snail_send "Eve <eve@example.de>" "Bewerbung" -S mime-encoding=base64 \
        -a "$work/Smith, John.app" "$to"

# 6. A mail with no application in it.
echo "Do you take members from abroad?" |
    snail_send "Frank <frank@example.net>" "A question" "$to"

# 7. s-nail, Latin-1, a second before: the same applicant again, the file
#    as the body.
sleep 1
snail_send "Dave <dave@example.com>" "my application, again" "$to" < "$work/dave-again.app"

# Messages a mail reader has seen move to cur/ with their flags.
for name in 0001.corpus.example 0003.corpus.example; do
    mv "$out/Maildir/new/$name" "$out/Maildir/cur/$name:2,S"
done
echo "corpus written to $out: $(ls "$out/Maildir/new" "$out/Maildir/cur" | grep -c corpus) messages"
