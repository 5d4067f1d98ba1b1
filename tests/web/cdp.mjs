// A small client of Chromium's DevTools protocol over the pipe that
// --remote-debugging-pipe opens (fd 3 in, fd 4 out, messages ended by NUL):
// nothing to download, no socket to find.
import { spawn } from 'node:child_process';

export class Browser {
  // Starts `chromium` headless with a fresh profile in `profileDir`.
  static launch(chromium, profileDir) {
    const args = [
      '--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--remote-debugging-pipe', `--user-data-dir=${profileDir}`,
      '--autoplay-policy=no-user-gesture-required', '--disable-dev-shm-usage', '--window-size=1024,900',
      'about:blank',
    ];
    // Chromium's sandbox refuses to start as root; as anyone else it stays.
    if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');
    const child = spawn(chromium, args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    return new Browser(child);
  }

  constructor(child) {
    this.child = child;
    this.nextId = 1;
    this.waiting = new Map();
    this.listeners = [];
    this.stderr = '';
    this.exited = new Promise(resolve => child.on('exit', (code, signal) => resolve({ code, signal })));
    child.stderr.on('data', data => { this.stderr = (this.stderr + data).slice(-4000); });
    let pending = '';
    child.stdio[4].on('data', data => {
      pending += data.toString('utf8');
      let end;
      while ((end = pending.indexOf('\0')) >= 0) {
        this.receive(JSON.parse(pending.slice(0, end)));
        pending = pending.slice(end + 1);
      }
    });
  }

  receive(message) {
    if (message.id !== undefined) {
      const call = this.waiting.get(message.id);
      this.waiting.delete(message.id);
      if (message.error) call.reject(new Error(`${call.method}: ${message.error.message}`));
      else call.resolve(message.result);
      return;
    }
    for (const listener of this.listeners) listener(message);
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.waiting.set(id, { resolve, reject, method });
      this.child.stdio[3].write(JSON.stringify(message) + '\0');
    });
  }

  on(listener) { this.listeners.push(listener); }

  // A page of its own, attached: its `send` talks to that page.
  async newPage() {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    const page = {
      send: (method, params) => this.send(method, params, sessionId),
      console: [],
    };
    this.on(message => {
      if (message.sessionId !== sessionId) return;
      if (message.method === 'Runtime.consoleAPICalled') {
        page.console.push(message.params.args.map(a => a.value ?? a.description).join(' '));
      } else if (message.method === 'Runtime.exceptionThrown') {
        page.console.push(`exception: ${message.params.exceptionDetails.exception?.description}`);
      }
    });
    await page.send('Page.enable');
    await page.send('Runtime.enable');
    return page;
  }

  async close() {
    try {
      await Promise.race([this.send('Browser.close'), new Promise(resolve => setTimeout(resolve, 3000))]);
    } catch {
      // The browser went already.
    }
    this.child.kill('SIGKILL');
    await this.exited;
  }
}

// The value of `expression` in the page (a promise is waited for).
export async function evaluate(page, expression) {
  const { result, exceptionDetails } = await page.send('Runtime.evaluate', {
    expression, awaitPromise: true, returnByValue: true,
  });
  if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`);
  return result.value;
}
