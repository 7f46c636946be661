// Serves a folder on 127.0.0.1 with the types a browser needs for the page (application/wasm
// lets it compile the code while it downloads). Usage: node serve.js FOLDER [PORT]
// Also used by the browser test: require('./serve.js').serve(folder, port) resolves to the server.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.json': 'application/json',
};

function serve(folder, port) {
  const root = path.resolve(folder);
  const server = http.createServer((request, response) => {
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    } catch (e) {
      response.writeHead(400).end();
      return;
    }
    if (name.endsWith('/'))
      name += 'index.html';
    // Only files inside the folder: no way out through "..".
    const file = path.resolve(root, '.' + path.posix.normalize('/' + name));
    if (file !== root && !file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    fs.readFile(file, (error, body) => {
      if (error) {
        response.writeHead(404, {'Content-Type': 'text/plain'}).end('not found');
        return;
      }
      response.writeHead(200, {
        'Content-Type': types[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
      });
      response.end(body);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

module.exports = {serve};

if (require.main === module) {
  const folder = process.argv[2];
  const port = Number(process.argv[3] || 8080);
  if (!folder || !fs.existsSync(path.join(folder, 'index.html'))) {
    console.error('usage: node serve.js FOLDER [PORT] (FOLDER holds index.html)');
    process.exit(2);
  }
  serve(folder, port).then(
      (server) => console.log(`Serving ${folder} at http://127.0.0.1:${server.address().port}/`),
      (error) => {
        console.error(`Cannot serve on port ${port}: ${error.message}`);
        process.exit(1);
      });
}
