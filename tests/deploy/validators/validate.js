// SPDX-License-Identifier: MIT
// Validates a release's SBOM and provenance:
//   node validate.js SBOM.cdx.json PROVENANCE.json PROVENANCE_SCHEMA.json
// The SBOM against CycloneDX 1.5's strict JSON schema, with the CycloneDX
// library's own validator; the provenance against the schema of an in-toto
// statement v1 with an SLSA provenance v1 predicate, with Ajv. Prints each
// error and exits 1 when either is invalid.
'use strict';
const fs = require('fs');
const CDX = require('@cyclonedx/cyclonedx-library');
const Ajv = require('ajv');
const addFormats = require('ajv-formats');

async function main() {
  const [sbomFile, provenanceFile, schemaFile] = process.argv.slice(2);
  if (!schemaFile) {
    console.error('usage: node validate.js SBOM.cdx.json PROVENANCE.json PROVENANCE_SCHEMA.json');
    process.exit(2);
  }
  let valid = true;
  const sbomErrors = await new CDX.Validation.JsonStrictValidator(CDX.Spec.Version.v1dot5).validate(
    fs.readFileSync(sbomFile, 'utf8'));
  if (sbomErrors === null) {
    console.log(`${sbomFile}: valid CycloneDX 1.5 (strict)`);
  } else {
    valid = false;
    console.log(`${sbomFile}: not valid CycloneDX 1.5:`, JSON.stringify(sbomErrors, null, 2));
  }
  const ajv = new Ajv({allErrors: true, strict: true, strictRequired: false});
  addFormats(ajv);
  const check = ajv.compile(JSON.parse(fs.readFileSync(schemaFile, 'utf8')));
  if (check(JSON.parse(fs.readFileSync(provenanceFile, 'utf8')))) {
    console.log(`${provenanceFile}: valid in-toto statement v1, SLSA provenance v1`);
  } else {
    valid = false;
    console.log(`${provenanceFile}: not valid:`, JSON.stringify(check.errors, null, 2));
  }
  process.exit(valid ? 0 : 1);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
