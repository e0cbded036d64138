// DuckDB's side of compare_peers.sh: the file read into a table of an
// in-memory database (read_csv), then the table written back as delimited
// text (COPY ... TO) and synced to the disk (fdatasync, as our safe save
// syncs), each timed inside the process; prints one figure a line ("name
// value") like quirel_import_export.
//
//   node duckdb_import_export.cjs NODE_API_DIR IN OUT SEPARATOR DATE_FORMAT DECIMAL
//       [CONTAINS BETWEEN SORT]
// NODE_API_DIR is the installed @duckdb/node-api package. DuckDB writes
// numbers with a decimal point whatever DECIMAL reads. CONTAINS (TITLE=TEXT),
// BETWEEN (TITLE=LOW:HIGH) and SORT (TITLE,-TITLE...) ask, between the import
// and the export, for the search and the sort quirel_import_export makes:
// the numbers of the rows kept, or of all the rows sorted (equal ones in
// the file's order), written to a table, each timed on its first run and as
// the median of four more, with the same sums to check them.
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const { performance } = require('node:perf_hooks');

const [moduleDir, input, output, separator, dateFormat, decimal, contains, between, sort] =
    process.argv.slice(2);
const { DuckDBInstance } = require(path.resolve(moduleDir));

const quoted = (text) => `'${String(text).replaceAll("'", "''")}'`;
const name = (text) => `"${String(text).replaceAll('"', '""')}"`;

// The first run, then the median of four more.
async function timedRuns(label, connection, sql) {
    let start = performance.now();
    await connection.run(sql);
    const first = (performance.now() - start) / 1000;
    const again = [];
    for (let k = 0; k < 4; ++k) {
        start = performance.now();
        await connection.run(sql);
        again.push((performance.now() - start) / 1000);
    }
    again.sort((a, b) => a - b);
    console.log(`${label}_first ${first.toFixed(4)} s`);
    console.log(`${label} ${((again[1] + again[2]) / 2).toFixed(4)} s (median of 4 more)`);
}

async function searchAndSort(connection) {
    const [textTitle, text] = contains.split('=');
    const [numberTitle, range] = between.split('=');
    const [low, high] = range.split(':');
    const where = `${name(textTitle)} ilike ${quoted('%' + text + '%')} and ` +
        `${name(numberTitle)} between ${Number(low)} and ${Number(high)}`;
    await timedRuns('search', connection, `create or replace temp table kept as select rowid as r from t where ${where}`);
    const [count, rowSum] = (await connection.runAndReadAll('select count(*), coalesce(sum(r), 0) from kept')).getRows()[0];
    const valueSum = (await connection.runAndReadAll(
        `select coalesce(sum(${name(numberTitle)}), 0) from t where rowid in (select r from kept)`)).getRows()[0][0];
    console.log(`search_kept ${count}`);
    console.log(`search_row_sum ${rowSum}`);
    console.log(`search_value_sum ${Number(valueSum).toFixed(2)}`);
    if (!sort)
        return;
    const keys = sort.split(',').filter((key) => key).map((key) =>
        key.startsWith('-') ? `${name(key.slice(1))} desc` : name(key));
    await timedRuns('sort', connection,
        `create or replace temp table sorted as select rowid as r from t order by ${keys.join(', ')}, rowid`);
    const [rows, hash] = (await connection.runAndReadAll(
        'select count(*), sum((rowid + 1) * r) from sorted')).getRows()[0];
    console.log(`sort_rows ${rows}`);
    console.log(`sort_hash ${hash}`);
}

(async () => {
    const instance = await DuckDBInstance.create(':memory:');
    const connection = await instance.connect();
    const threads = (await connection.runAndReadAll("select current_setting('threads')")).getRows()[0][0];

    const cpu = () => {
        const usage = process.cpuUsage();
        return (usage.user + usage.system) / 1e6;
    };
    let start = performance.now();
    let cpuStart = cpu();
    await connection.run(
        `create table t as select * from read_csv(${quoted(input)}, header = true, ` +
        `delim = ${quoted(separator)}, quote = '"', escape = '"', ` +
        `decimal_separator = ${quoted(decimal)}, dateformat = ${quoted(dateFormat)})`);
    const imported = (performance.now() - start) / 1000;
    const importCpu = cpu() - cpuStart;
    if (contains && between)
        await searchAndSort(connection);

    // The export ends once its file is on the disk, as ours does (the safe
    // save's fdatasync): the same sync is timed with it.
    start = performance.now();
    cpuStart = cpu();
    await connection.run(
        `copy t to ${quoted(output)} (header, delimiter ${quoted(separator)}, dateformat ${quoted(dateFormat)})`);
    const written = fs.openSync(output, 'r');
    fs.fdatasyncSync(written);
    fs.closeSync(written);
    const exported = (performance.now() - start) / 1000;
    const exportCpu = cpu() - cpuStart;

    const rows = (await connection.runAndReadAll('select count(*) from t')).getRows()[0][0];
    const types = (await connection.runAndReadAll('describe t')).getRows().map((row) => row[1]);
    console.log(`rows ${rows}`);
    console.log(`columns ${types.length} ${types.join(',')}`);
    console.log(`threads ${threads}`);
    console.log(`import ${imported.toFixed(3)} s`);
    console.log(`import_cpu ${importCpu.toFixed(3)} s`);
    console.log(`export ${exported.toFixed(3)} s (with fdatasync)`);
    console.log(`export_cpu ${exportCpu.toFixed(3)} s`);
})().catch((error) => {
    console.error(error.message);
    process.exit(1);
});
