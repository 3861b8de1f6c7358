import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState, type ReactNode } from 'react';
import { flushSync } from 'react-dom';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ConfirmDialog } from '../../web/src/panel/ideas/ConfirmDialog';
import { EditIdeaDialog, NewIdeaDialog } from '../../web/src/panel/ideas/IdeaDialogs';
import { useDialog, type DialogKeys } from '../../web/src/shared/dialog';
import { quietConsole } from './hostBridge';

function Dialog({ name, keys, children }: { name: string; keys?: DialogKeys; children?: ReactNode }) {
  const box = useDialog(keys);
  return (
    <div aria-label={name} {...box}>
      <button>{name} first</button>
      <input aria-label={`${name} field`} />
      <button disabled>{name} off</button>
      <button>{name} last</button>
      {children}
    </div>
  );
}

// An opener button and the dialog it opens; a second dialog may sit over the first.
function Page({ keys, inner }: { keys?: DialogKeys; inner?: DialogKeys }) {
  const [open, setOpen] = useState(false);
  const [innerOpen, setInnerOpen] = useState(false);
  return (
    <>
      <button onClick={() => setOpen(true)}>open</button>
      <button onClick={() => setInnerOpen(true)}>open inner</button>
      <button onClick={() => setOpen(false)}>close</button>
      {open && (
        <Dialog name="outer" keys={{ onEscape: () => setOpen(false), ...keys }}>
          {innerOpen && <Dialog name="inner" keys={{ onEscape: () => setInnerOpen(false), ...inner }} />}
        </Dialog>
      )}
    </>
  );
}

const button = (name: string) => screen.getByRole('button', { name });
const box = (name: string) => screen.queryByLabelText(name, { selector: '[data-dialog]' });
const focused = () => document.activeElement?.getAttribute('aria-label') ?? document.activeElement?.textContent;
const key = (key: string, init: KeyboardEventInit = {}) =>
  act(async () => void fireEvent.keyDown(document.activeElement ?? document, { key, ...init }));

describe('dialog keys', () => {
  beforeEach(() => quietConsole());
  afterEach(cleanup);

  const openFromButton = async (page = <Page />) => {
    render(page);
    button('open').focus();
    await act(async () => void fireEvent.click(button('open')));
  };

  it('takes the focus on opening and gives it back to the opener on Escape', async () => {
    await openFromButton();
    expect(focused()).toBe('outer');
    await key('Escape');
    expect(box('outer')).toBeNull();
    expect(focused()).toBe('open');
  });

  it('ends the key that closed it, so that its press does not click the opener', async () => {
    function Confirming() {
      const [open, setOpen] = useState(false);
      return (
        <>
          <button onClick={() => setOpen(true)}>opener</button>
          {open && (
            <Dialog name="d">
              <input
                aria-label="step"
                autoFocus
                // A real key's listeners run from an empty stack, where React renders the close before the
                // key's dispatch is over; flushSync does that here.
                onKeyDown={(event) => event.key === 'Enter' && flushSync(() => setOpen(false))}
              />
            </Dialog>
          )}
        </>
      );
    }
    render(<Confirming />);
    button('opener').focus();
    await act(async () => void fireEvent.click(button('opener')));
    expect(focused()).toBe('step');
    expect(fireEvent.keyDown(document.activeElement!, { key: 'a' })).toBe(true);
    expect(fireEvent.keyDown(document.activeElement!, { key: 'Enter' })).toBe(false);
    expect(focused()).toBe('opener');
  });

  it('leaves the focus on a field that took it while opening', async () => {
    render(
      <Dialog name="d">
        <input aria-label="auto" autoFocus />
      </Dialog>,
    );
    expect(focused()).toBe('auto');
  });

  it.each([
    ['Tab from the last control goes to the first', 'outer last', {}, 'outer first'],
    ['Shift+Tab from the first goes to the last', 'outer first', { shiftKey: true }, 'outer last'],
    ['Shift+Tab from the box itself goes to the last', 'outer', { shiftKey: true }, 'outer last'],
    ['Tab from a page control outside goes to the first', 'close', {}, 'outer first'],
    ['Shift+Tab from outside goes to the last', 'close', { shiftKey: true }, 'outer last'],
  ])('%s', async (_name, from, init, to) => {
    await openFromButton();
    (from === 'outer' ? box('outer')! : button(from)).focus();
    await key('Tab', init);
    expect(focused()).toBe(to);
  });

  it('leaves Tab between the middle controls and a Tab a control took for itself alone', async () => {
    await openFromButton();
    button('outer first').focus();
    const middle = fireEvent.keyDown(button('outer first'), { key: 'Tab' });
    expect(middle).toBe(true);
    button('outer last').focus();
    const taken = new KeyboardEvent('keydown', { key: 'Tab', bubbles: true, cancelable: true });
    taken.preventDefault();
    button('outer last').dispatchEvent(taken);
    expect(focused()).toBe('outer last');
  });

  it('gives the keys to the topmost dialog only, and the focus back to the one below', async () => {
    await openFromButton();
    button('outer last').focus();
    await act(async () => void fireEvent.click(button('open inner')));
    expect(focused()).toBe('inner');
    button('inner last').focus();
    await key('Tab');
    expect(focused()).toBe('inner first');
    await key('Escape');
    expect(box('inner')).toBeNull();
    expect(box('outer')).not.toBeNull();
    expect(focused()).toBe('outer last');
    await key('Escape');
    expect(box('outer')).toBeNull();
  });

  it('leaves Escape to the view where the dialog has none, and still keeps Tab inside', async () => {
    await openFromButton(<Page keys={{ onEscape: undefined }} />);
    expect(fireEvent.keyDown(box('outer')!, { key: 'Escape' })).toBe(true);
    expect(box('outer')).not.toBeNull();
    button('outer last').focus();
    await key('Tab');
    expect(focused()).toBe('outer first');
  });

  it.each([
    ['inside an input method composition', 'Escape', { isComposing: true }],
    ['with another key', 'Enter', {}],
  ])('does not close %s', async (_name, name, init) => {
    await openFromButton();
    await key(name, init);
    expect(box('outer')).not.toBeNull();
  });

  it('leaves the focus alone on closing with returnFocus off', async () => {
    await openFromButton(<Page keys={{ returnFocus: false }} />);
    await key('Escape');
    expect(document.activeElement).toBe(document.body);
  });
});

describe('the dialogs close on Escape as their ✕ or 取消 does', () => {
  beforeEach(() => quietConsole());
  afterEach(cleanup);

  const draft = { title: 't', content: 'c', tags: '' };
  it.each([
    [
      'new idea',
      (close: () => void) => <NewIdeaDialog initialDraft={draft} onClose={close} onSave={() => {}} saving={false} />,
    ],
    [
      'edited idea',
      (close: () => void) => (
        <EditIdeaDialog
          initialDraft={{ ...draft, status: 'Pending' }}
          onClose={close}
          onSave={() => {}}
          saving={false}
        />
      ),
    ],
    ['confirmation', (close: () => void) => <ConfirmDialog message="删除？" onConfirm={() => {}} onCancel={close} />],
  ])('%s', async (_name, dialog) => {
    const close = vi.fn();
    render(dialog(close));
    expect(document.querySelector('[data-dialog]')?.contains(document.activeElement)).toBe(true);
    await key('Escape');
    expect(close).toHaveBeenCalledTimes(1);
  });
});
