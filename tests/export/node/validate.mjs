// Every converted fixture, and every file converted from the importer fuzzer's seeds, through
// the Khronos glTF validator: no error and no warning.
//   node validate.mjs CLIENTS_FOLDER FIXTURES_FOLDER
import { createRequire } from 'node:module';
import fs from 'node:fs';
import path from 'node:path';

const [clients, folder] = process.argv.slice(2);
const require = createRequire(path.resolve(clients, 'package.json'));
const validator = require('gltf-validator');

const expected = JSON.parse(fs.readFileSync(path.join(folder, 'expected.json'), 'utf8'));
const hostile = fs.readdirSync(path.join(folder, 'hostile', 'glb')).sort()
  .map((name) => ({ file: `hostile/glb/${name}` }));
const files = expected.flatMap((fixture) => [
  { file: `glb/${fixture.name}.glb`, images: fixture.images },
  { file: `gltf/${fixture.name}.gltf`, images: fixture.images },
]).concat(hostile);
let failures = 0;
let checked = 0;
{
  for (const { file, images: expectedImages } of files) {
    const at = path.join(folder, file);
    const report = await validator.validateBytes(new Uint8Array(fs.readFileSync(at)), {
      uri: file,
      externalResourceFunction: (uri) =>
        fs.promises.readFile(path.join(path.dirname(at), decodeURIComponent(uri)))
          .then((bytes) => new Uint8Array(bytes)),
    });
    const { numErrors, numWarnings } = report.issues;
    const bad = report.issues.messages.filter((m) => m.severity <= 1);
    for (const message of bad)
      console.log(`${file}: ${message.code} at ${message.pointer}: ${message.message}`);
    if (expectedImages !== undefined) {
      const images = (report.info.resources ?? []).filter((r) => r.image);
      if (images.length !== expectedImages) {
        console.log(`${file}: ${images.length} images, expected ${expectedImages}`);
        failures++;
      }
    }
    if (numErrors > 0 || numWarnings > 0) failures++;
    checked++;
    console.log(`${file}: ${numErrors} errors, ${numWarnings} warnings, ${report.issues.numInfos} infos`);
  }
}
console.log(`${checked - failures} passed, ${failures} failed`);
process.exit(failures === 0 && checked > 0 ? 0 : 1);
