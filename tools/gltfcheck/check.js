#!/usr/bin/env node
// Validates a .gltf or .glb file with the Khronos glTF validator and prints
// one JSON object: the report's issue counts, the codes of its messages and
// the attribute names of every mesh primitive the file declares.
//
//   node check.js FILE
'use strict';
const fs = require('fs');
const path = require('path');
const validator = require('gltf-validator');

async function main() {
  const file = process.argv[2];
  const folder = path.dirname(file);
  const bytes = new Uint8Array(fs.readFileSync(file));
  const report = await validator.validateBytes(bytes, {
    uri: path.basename(file),
    maxIssues: 1000,
    externalResourceFunction: (uri) =>
      new Promise((resolve, reject) => {
        const target = path.resolve(folder, decodeURIComponent(uri));
        fs.readFile(target, (error, data) => (error ? reject(error.toString()) : resolve(new Uint8Array(data))));
      }),
  });
  const attributes = [];
  if (file.toLowerCase().endsWith('.gltf')) {
    const json = JSON.parse(fs.readFileSync(file, 'utf8'));
    for (const mesh of json.meshes || [])
      for (const primitive of mesh.primitives || []) attributes.push(Object.keys(primitive.attributes || {}).sort());
  }
  const issues = report.issues || {};
  console.log(JSON.stringify({
    numErrors: issues.numErrors || 0,
    numWarnings: issues.numWarnings || 0,
    numInfos: issues.numInfos || 0,
    numHints: issues.numHints || 0,
    codes: (issues.messages || []).map((m) => `${m.severity}:${m.code}`),
    attributes,
  }));
}

main().catch((error) => {
  console.log(JSON.stringify({ error: String(error) }));
  process.exitCode = 1;
});
