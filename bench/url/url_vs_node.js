// Node's half of orvik_url_vs_node: times `new URL(...)` on the addresses that the C++ half sends.
//
// Protocol, one line each way per request:
//   first line in: JSON [[input, base or null], ...]   out: JSON [href, ...] (null where it throws)
//   "run I N" in: N constructions of address I           out: ns per construction
//   "quit" in                                             out: the sink, then the process ends
// Every construction builds a URL object and reads its href, whose length goes into a sink that
// is printed at the end, so neither the object nor the serialization can be optimised away. A
// base is constructed once as a URL object, the nearest JavaScript has to a parsed base record.
"use strict";
const readline = require("readline");

let addresses = null;
let sink = 0;

function timeOne(input, base, n) {
  const start = process.hrtime.bigint();
  let local = 0;
  if (base === null) {
    for (let i = 0; i < n; i++) local += new URL(input).href.length;
  } else {
    for (let i = 0; i < n; i++) local += new URL(input, base).href.length;
  }
  const elapsed = process.hrtime.bigint() - start;
  sink += local;
  return Number(elapsed) / n;
}

const lines = readline.createInterface({ input: process.stdin, terminal: false });
lines.on("line", (line) => {
  if (addresses === null) {
    addresses = JSON.parse(line).map(([input, base]) => ({ input, base: base === null ? null : new URL(base) }));
    const hrefs = addresses.map(({ input, base }) => {
      try {
        return (base === null ? new URL(input) : new URL(input, base)).href;
      } catch {
        return null;
      }
    });
    process.stdout.write(JSON.stringify(hrefs) + "\n");
  } else if (line.startsWith("run ")) {
    const [, i, n] = line.split(" ").map(Number);
    process.stdout.write(String(timeOne(addresses[i].input, addresses[i].base, n)) + "\n");
  } else if (line === "quit") {
    process.stdout.write(String(sink) + "\n");
    lines.close();
  }
});
