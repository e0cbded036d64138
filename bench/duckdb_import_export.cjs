// DuckDB's side of compare_peers.sh: the file read into a table of an
// in-memory database (read_csv), then the table written back as delimited
// text (COPY ... TO), each timed inside the process; prints one figure a
// line ("name value") like quirel_import_export.
//
//   node duckdb_import_export.cjs NODE_API_DIR IN OUT SEPARATOR DATE_FORMAT DECIMAL
// NODE_API_DIR is the installed @duckdb/node-api package. DuckDB writes
// numbers with a decimal point whatever DECIMAL reads.
'use strict';
const path = require('node:path');
const { performance } = require('node:perf_hooks');

const [moduleDir, input, output, separator, dateFormat, decimal] = process.argv.slice(2);
const { DuckDBInstance } = require(path.resolve(moduleDir));

const quoted = (text) => `'${String(text).replaceAll("'", "''")}'`;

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

    start = performance.now();
    cpuStart = cpu();
    await connection.run(
        `copy t to ${quoted(output)} (header, delimiter ${quoted(separator)}, dateformat ${quoted(dateFormat)})`);
    const exported = (performance.now() - start) / 1000;
    const exportCpu = cpu() - cpuStart;

    const rows = (await connection.runAndReadAll('select count(*) from t')).getRows()[0][0];
    const types = (await connection.runAndReadAll('describe t')).getRows().map((row) => row[1]);
    console.log(`rows ${rows}`);
    console.log(`columns ${types.length} ${types.join(',')}`);
    console.log(`threads ${threads}`);
    console.log(`import ${imported.toFixed(3)} s`);
    console.log(`import_cpu ${importCpu.toFixed(3)} s`);
    console.log(`export ${exported.toFixed(3)} s (without fdatasync)`);
    console.log(`export_cpu ${exportCpu.toFixed(3)} s`);
})().catch((error) => {
    console.error(error.message);
    process.exit(1);
});
