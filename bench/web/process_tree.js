// The processes of a browser from /proc, for the page's benchmarks: every process below root,
// whether it is a renderer (a tab), and its resident and private (anonymous) memory in MiB.
'use strict';
const fs = require('node:fs');

// The processes below root, with their command lines and the memory figures of their status.
function processTree(root) {
  const parents = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch { /* gone meanwhile */ }
  }
  const inTree = (pid) => {
    for (let p = pid; p > 1; p = parents.get(p)) if (p === root) return true;
    return false;
  };
  const tree = [];
  for (const pid of parents.keys()) {
    if (!inTree(pid)) continue;
    try {
      const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
      const field = (name) => Number((status.match(new RegExp(`^${name}:\\s+(\\d+)`, 'm')) || [0, 0])[1]) / 1024;
      const command = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      tree.push({ pid, renderer: command.includes('--type=renderer'), rss: field('VmRSS'),
        anon: field('RssAnon') });
    } catch { /* gone meanwhile */ }
  }
  return tree;
}

module.exports = { processTree };
