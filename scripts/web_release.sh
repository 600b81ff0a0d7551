#!/usr/bin/env bash
# The web release: the game's page (index.html, page.js, bumtor.js,
# bumtor.wasm, bumtor.data) in one folder ready for any static server, each
# file also precompressed (.gz and .br, for servers that send those where
# the browser takes them), with the server settings for the types and
# encodings: .htaccess (Apache) and nginx.conf (a location block).
# `python3 -m http.server` in the folder plays it as it is.
#   web_release.sh WEB_BUILD_DIR OUT_DIR
set -euo pipefail
web=$1 out=$2
site="$web/site"
files="index.html page.js bumtor.js bumtor.wasm bumtor.data"
for file in $files; do
  [ -s "$site/$file" ] || { echo "web_release.sh: no $site/$file (build the web preset first)" >&2; exit 1; }
done
rm -rf "$out"
mkdir -p "$out"
for file in $files; do
  cp "$site/$file" "$out/$file"
  chmod 644 "$out/$file"
  gzip -9 -n -c "$out/$file" >"$out/$file.gz"
  brotli -q 11 -c "$out/$file" >"$out/$file.br"
done
cat >"$out/.htaccess" <<'CONF'
# Apache: the types, and the precompressed files where the browser takes them.
AddType application/wasm .wasm
AddType text/javascript .js
AddType application/octet-stream .data
<IfModule mod_rewrite.c>
  RewriteEngine On
  RewriteCond %{HTTP:Accept-Encoding} br
  RewriteCond %{REQUEST_FILENAME}.br -f
  RewriteRule ^(.*)$ $1.br [L]
  RewriteCond %{HTTP:Accept-Encoding} gzip
  RewriteCond %{REQUEST_FILENAME}.gz -f
  RewriteRule ^(.*)$ $1.gz [L]
</IfModule>
<FilesMatch "\.(html|js|wasm|data)\.br$">
  Header set Content-Encoding br
  Header append Vary Accept-Encoding
</FilesMatch>
<FilesMatch "\.(html|js|wasm|data)\.gz$">
  Header set Content-Encoding gzip
  Header append Vary Accept-Encoding
</FilesMatch>
<FilesMatch "\.html\.(br|gz)$">
  ForceType text/html
</FilesMatch>
<FilesMatch "\.js\.(br|gz)$">
  ForceType text/javascript
</FilesMatch>
<FilesMatch "\.wasm\.(br|gz)$">
  ForceType application/wasm
</FilesMatch>
<FilesMatch "\.data\.(br|gz)$">
  ForceType application/octet-stream
</FilesMatch>
CONF
cat >"$out/nginx.conf" <<'CONF'
# nginx: put in the server block, root the folder of this file.
# brotli_static needs the brotli module; gzip_static is nginx's own.
location / {
    types {
        text/html                html;
        text/javascript          js;
        application/wasm         wasm;
        application/octet-stream data;
    }
    gzip_static on;
    # brotli_static on;
}
CONF
cat >"$out/README.txt" <<'TEXT'
BUMTOR for the web: a folder of static files. Serve it from any web server
and open index.html; for a try on this machine,
    python3 -m http.server --directory . 8000
and open http://localhost:8000/. The .gz and .br files are the same files
precompressed: .htaccess (Apache) and nginx.conf set the types (.wasm as
application/wasm) and send them where the browser takes them. The best
score is kept in the browser's store for the page's address.
TEXT
echo "$out: $(ls -A "$out" | wc -l) files"
