#!/usr/bin/env bash
# `notelark --search` over 10,000 notes of about 1 KB each, with no Notelark running and no
# display: wall time and peak memory of the whole process, measured by farm-bench.
# Usage: bench/search-bench.sh [path/to/notelark] [note count]
set -euo pipefail

binary=$(realpath "${1:-build/notelark}")
count=${2:-10000}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
folder="$home/Library/Application Support/Notelark2"
mkdir -p "$folder" "$home/.config/Notelark2"

# Note files as the application writes them: an XML property list, the text AES-256-CBC with a
# zero IV under the built-in passphrase (its first 32 bytes are the key), Base64 on one line.
# One text in a hundred holds the term.
passphrase='GYIqaeyq *tbxwyoLdye = [wiyh ajfxJcshet:[gruk bodyText] usingPhrases:'
key=$(printf '%s' "${passphrase:0:32}" | od -An -tx1 | tr -d ' \n')
python3 - "$folder" "$count" "$key" <<'PY'
import base64, os, random, subprocess, sys
folder, count, key = sys.argv[1], int(sys.argv[2]), sys.argv[3]
words = "note paper lark desk window colour fold text save search find list".split()
random.seed(7)
texts = []
for i in range(count):
    body = " ".join(random.choice(words) for _ in range(180))[:1000]
    if i % 100 == 42:
        body = body[:500] + " the quarterly budget " + body[500:980]
    texts.append(body)
try:
    from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes
    from cryptography.hazmat.primitives import padding
    def encrypt(text):
        padder = padding.PKCS7(128).padder()
        data = padder.update(text.encode()) + padder.finalize()
        e = Cipher(algorithms.AES(bytes.fromhex(key)), modes.CBC(bytes(16))).encryptor()
        return base64.b64encode(e.update(data) + e.finalize()).decode()
except ImportError:
    def encrypt(text):
        out = subprocess.run(["openssl", "enc", "-aes-256-cbc", "-K", key, "-iv", "0" * 32, "-A", "-base64"],
                             input=text.encode(), capture_output=True, check=True).stdout
        return out.decode().strip()
for i, text in enumerate(texts):
    name = "2026010109%07d" % i
    with open(os.path.join(folder, name), "w") as f:
        f.write(f"""<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
\t<key>colour</key>
\t<string>Yellow</string>
\t<key>name</key>
\t<string>{name}</string>
\t<key>text</key>
\t<string>{encrypt(text)}</string>
\t<key>visible</key>
\t<{"true" if i % 3 else "false"}/>
</dict>
</plist>
""")
PY

matches=$(HOME="$home" XDG_CONFIG_HOME="$home/.config" "$binary" --search "Quarterly Budget" | wc -l)
echo "$count notes of ~1 KB, $(du -sh "$folder" | cut -f1) on disk; --search finds $matches"
HOME="$home" XDG_CONFIG_HOME="$home/.config" farm-bench -n 5 --timeout 120 -- \
    env -u DISPLAY -u WAYLAND_DISPLAY "$binary" --search "Quarterly Budget"
