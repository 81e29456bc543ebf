// Every converted fixture loaded by three.js's GLTFLoader under node: the meshes, triangles
// and materials expected of it, and the materials' transparency, sides and tiling as stored.
// Pictures are left undecoded (node has no image decoder): each texture is an empty one.
//   node load_with_three.mjs CLIENTS_FOLDER FIXTURES_FOLDER
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const [clients, folder] = process.argv.slice(2);
// What the loader expects of a browser.
globalThis.self = globalThis;
globalThis.ProgressEvent ??= class ProgressEvent extends Event {
  constructor(type, init = {}) {
    super(type);
    Object.assign(this, init);
  }
};
const three = path.join(clients, 'node_modules', 'three');
const THREE = await import(pathToFileURL(path.join(three, 'build', 'three.module.js')));
const { GLTFLoader } = await import(
  pathToFileURL(path.join(three, 'examples', 'jsm', 'loaders', 'GLTFLoader.js')));

// Textures without their pictures.
class UndecodedTextures {
  constructor(parser) {
    this.name = 'undecoded_textures';
    this.parser = parser;
  }
  loadTexture() {
    return Promise.resolve(new THREE.Texture());
  }
}

// The .gltf's buffer, read from the folder, put in the place of its URI.
function withBufferInline(json, at) {
  for (const buffer of json.buffers) {
    const bytes = fs.readFileSync(path.join(path.dirname(at), decodeURIComponent(buffer.uri)));
    buffer.uri = `data:application/octet-stream;base64,${bytes.toString('base64')}`;
  }
  return JSON.stringify(json);
}

function load(at) {
  const loader = new GLTFLoader();
  loader.register((parser) => new UndecodedTextures(parser));
  const bytes = fs.readFileSync(at);
  const data = at.endsWith('.gltf')
    ? withBufferInline(JSON.parse(bytes.toString('utf8')), at)
    : bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
  return new Promise((resolve, reject) => loader.parse(data, '', resolve, reject));
}

const expected = JSON.parse(fs.readFileSync(path.join(folder, 'expected.json'), 'utf8'));
let failures = 0;
let checked = 0;
function check(file, what, actual, wanted) {
  if (actual === wanted) return;
  console.log(`${file}: ${what} ${actual}, expected ${wanted}`);
  failures++;
}

for (const fixture of expected) {
  for (const file of [`glb/${fixture.name}.glb`, `gltf/${fixture.name}.gltf`]) {
    const failedBefore = failures;
    let gltf;
    try {
      gltf = await load(path.join(folder, file));
    } catch (error) {
      console.log(`${file}: not loaded: ${error}`);
      failures++;
      checked++;
      continue;
    }
    let triangles = 0;
    const materials = new Set();
    gltf.scene.traverse((object) => {
      if (!object.isMesh) return;
      triangles += object.geometry.index.count / 3;
      materials.add(object.material);
    });
    check(file, 'meshes', gltf.parser.json.meshes.length, fixture.meshes);
    check(file, 'triangles', triangles, fixture.triangles);
    check(file, 'materials', materials.size, fixture.materials);
    for (const material of materials) {
      if (material.name === 'glass') {
        check(file, 'glass transparent', material.transparent, true);
        check(file, 'glass opacity', material.opacity, 0.5);
        check(file, 'glass side', material.side, THREE.DoubleSide);
      }
      if (material.name === 'decal') {
        check(file, 'decal alpha test', material.alphaTest, 0.5);
        check(file, 'decal repeat', `${material.map.repeat.x} ${material.map.repeat.y}`, '2 3');
        check(file, 'decal rotation', material.map.rotation.toFixed(6), (Math.PI / 6).toFixed(6));
      }
    }
    checked++;
    if (failures === failedBefore) console.log(`${file}: ${triangles} triangles, as expected`);
  }
}
console.log(`${checked - failures} passed, ${failures} failed`);
process.exit(failures === 0 && checked > 0 ? 0 : 1);
