import { defineConfig } from 'vitest/config';
import type { Plugin } from 'vite';
import { fileURLToPath } from 'node:url';
import path from 'node:path';

const webDir = path.dirname(fileURLToPath(import.meta.url));
const testsDir = path.resolve(webDir, '../tests/web');
const page = (name: string) => path.resolve(webDir, name);

// Build settings of the pages: each one's environment variable at build time, else its default.
const HOLIDAY_SOURCE = process.env.PINDLE_HOLIDAY_SOURCE || 'https://cdn.jsdelivr.net';
const FEEDBACK_MAIL = process.env.PINDLE_FEEDBACK_MAIL || 'feedback@vexa9.com';
const PRODUCT_SITE = process.env.PINDLE_PRODUCT_SITE || 'https://vexa9.com/pindle';

// React with the settings module, which every page loads; the notification queue for the three pages that use it.
function sharedChunk(id: string): string | undefined {
  if (/node_modules\/(react|react-dom|scheduler)\//.test(id)) return 'useSettings';
  if (/src\/shared\/(bridge|settings|coordinates)\.ts$/.test(id)) return 'useSettings';
  if (/src\/shared\/notification\.ts$/.test(id)) return 'useNotification';
  return undefined;
}

// These packages' default export is module.exports itself. Saying so spares the interop helper, which
// would otherwise land in the shared chunk that every page loads.
function plainModuleExports(id: string): boolean | 'auto' {
  return /node_modules\/(extend|highlight\.js)\//.test(id) ? true : 'auto';
}

// The tests live in tests/web, outside web/: resolve their package imports from web/ instead.
function resolvePackagesForTests(): Plugin {
  return {
    name: 'resolve-packages-for-tests',
    enforce: 'pre',
    async resolveId(source, importer, options) {
      if (!importer || !importer.startsWith(testsDir) || source.startsWith('.') || path.isAbsolute(source)) {
        return null;
      }
      return this.resolve(source, page('index.html'), { ...options, skipSelf: true });
    },
  };
}

export default defineConfig({
  root: webDir,
  base: '/',
  // The automatic runtime needs no React plugin.
  esbuild: { jsx: 'automatic' },
  define: {
    __PINDLE_HOLIDAY_SOURCE__: JSON.stringify(HOLIDAY_SOURCE),
    __PINDLE_FEEDBACK_MAIL__: JSON.stringify(FEEDBACK_MAIL),
    __PINDLE_PRODUCT_SITE__: JSON.stringify(PRODUCT_SITE),
  },
  build: {
    outDir: '../dist',
    emptyOutDir: true,
    target: 'es2020',
    modulePreload: { polyfill: false },
    rollupOptions: {
      input: {
        main: page('index.html'),
        panel: page('panel.html'),
        contextmenu: page('contextmenu.html'),
        notification: page('notification.html'),
      },
      output: { manualChunks: sharedChunk },
    },
    commonjsOptions: { defaultIsModuleExports: plainModuleExports },
  },
  server: { port: 1420, strictPort: true, fs: { allow: [webDir, testsDir] } },
  plugins: [resolvePackagesForTests()],
  test: {
    root: webDir,
    dir: testsDir,
    include: ['**/*.test.{ts,tsx}'],
    environment: 'jsdom',
    restoreMocks: true,
    // A limit against hangs only: on a loaded machine, loading the panel's module graph alone can take
    // longer than the default 5 s, and no test here measures time (their clocks are fake or awaited).
    testTimeout: 60000,
    hookTimeout: 60000,
  },
});
